#include "base/handles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/env.h"
#include "base/reader.h"
#include "base/writer.h"
#include "platform/host.h"

// ---- Standard-handle redirection -------------------------------------------

// Output already buffered must reach the destination it was written for,
// not the one the handle is about to point at; the C stream of the handle
// too, whatever wrote into it.
static void flushStreamOf(int target) {
  flushPendingOutput();
  if (target == 1 && fflush(stdout) != 0) noteStandardOutputFailure();
  if (target == 2) fflush(stderr);
}

int redirectTo(HandleSave& save, int handle) {
  flushStreamOf(save.target);
  if (save.saved == -1) save.saved = host::duplicateHandle(save.target);
  // A handle that cannot be put back is never switched (no handle left).
  if (save.saved == -1) return -1;
  host::forceHandle(handle, save.target);
  save.active = 1;
  return 0;
}

HandleSave::~HandleSave() { restore(*this); }

void restore(HandleSave& save) {
  if (save.saved == -1) return;
  flushStreamOf(save.target);
  host::forceHandle(save.saved, save.target);
  host::closeHandle(save.saved);
  save.saved = -1;
}

static int redirectInput(const String& name, HandleSave& save) {
  FileReader reader(name.text());
  if (reader.atEnd()) return -1;
  return redirectTo(save, host::streamHandle(reader.file()));
}

static int redirectOutput(const String& name, const char* mode, HandleSave& save) {
  HandleWriter writer(name.text(), mode);
  if (writer.handleValue() == -1) return -1;
  return redirectTo(save, writer.handleValue());
}

int redirectFile(const String& name, const char* mode, HandleSave& save) {
  bool reading = mode != nullptr && mode[0] == 'r';
  int result = reading ? redirectInput(name, save) : redirectOutput(name, mode, save);
  if (result != 0) reportTemporaryOpenFailure(name);
  return result;
}

int redirectToNullDevice(HandleSave& save) {
  static const String nullDevice("nul");
  return redirectFile(nullDevice, "w", save);
}

// ---- Temporary files -------------------------------------------------------

namespace {

// Names are a random decimal number of up to eight digits: another user
// can neither guess the next one nor take them all, and O_EXCL settles a
// collision. A name found taken this often means someone is filling the
// directory on purpose.
const uint32_t TemporaryNumbers = 100000000;
const int TemporaryTries = 100;
uint32_t (*numberSource)() = host::randomNumber;

void temporaryDirectory(String& out) {
  const char* directory = getEnv("TEMP");
  if (directory == nullptr) directory = getEnv("TMP");
  out.assign(directory);
  out.append('\\');
}

}  // namespace

TemporaryFile makeTemporaryFile() {
  TemporaryFile file;
  String directory;
  temporaryDirectory(directory);
  file.failure = EEXIST;
  for (int tries = 0; tries < TemporaryTries; ++tries) {
    file.name = directory;
    file.name.append(std::to_string(numberSource() % TemporaryNumbers + 1).c_str());
    int created = host::createExclusive(file.name.text());
    if (created == 0) {
      file.created = true;
      file.failure = 0;
      return file;
    }
    // Anything but "taken" (a missing directory, no permission, no handle
    // left) fails for every name alike.
    if (created != 1) {
      file.failure = errno != 0 ? errno : EIO;
      break;
    }
  }
  return file;
}

void setTemporaryNumberSource(uint32_t (*source)()) {
  numberSource = source != nullptr ? source : host::randomNumber;
}

void reportTemporaryFailure(const TemporaryFile& file) {
  writeName(conErr, file.name.text()).write(": can't make temporary file: ").write(std::strerror(file.failure)).put('\n');
}

void reportTemporaryOpenFailure(const String& name) {
  writeName(conErr, name.text()).write(": can't open temporary file.\n");
}

void reportTemporaryWriteFailure(const String& name) {
  writeName(conErr, name.text()).write(": can't write temporary file.\n");
}

int closeTemporaryFile(FILE* file, const String& name) {
  bool lost = ferror(file) != 0;
  if (fclose(file) != 0) lost = true;
  if (!lost) return 0;
  reportTemporaryWriteFailure(name);
  return -1;
}
