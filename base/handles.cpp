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

// ---- Temporary files -------------------------------------------------------

namespace {

// Names are a random decimal number of up to eight digits: another user
// can neither guess the next one nor take them all, and O_EXCL settles a
// collision. A name found taken this often means someone is filling the
// directory on purpose.
const uint32_t TemporaryNumbers = 100000000;
const int TemporaryTries = 100;
bool lastNameCreated = false;
int lastFailure = 0;
uint32_t (*numberSource)() = host::randomNumber;

void temporaryDirectory(String& out) {
  const char* directory = getEnv("TEMP");
  if (directory == nullptr) directory = getEnv("TMP");
  out.assign(directory);
  out.append('\\');
}

}  // namespace

const String& temporaryFileName() {
  static String name;
  String directory;
  temporaryDirectory(directory);
  lastNameCreated = false;
  lastFailure = EEXIST;
  for (int tries = 0; tries < TemporaryTries; ++tries) {
    name = directory;
    name.append(std::to_string(numberSource() % TemporaryNumbers + 1).c_str());
    int created = host::createExclusive(name.text());
    if (created == 0) {
      lastNameCreated = true;
      return name;
    }
    // Anything but "taken" (a missing directory, no permission, no handle
    // left) fails for every name alike.
    if (created != 1) {
      lastFailure = errno != 0 ? errno : EIO;
      break;
    }
  }
  return name;
}

bool temporaryFileCreated() { return lastNameCreated; }

void setTemporaryNumberSource(uint32_t (*source)()) {
  numberSource = source != nullptr ? source : host::randomNumber;
}

void reportTemporaryFailure(const String& name) {
  writeName(conErr, name.text()).write(": can't make temporary file: ").write(std::strerror(lastFailure)).put('\n');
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

// ---- PipeWriter --------------------------------------------------------------

PipeWriter::PipeWriter() : StdioWriter(nullptr), tempName(temporaryFileName()) {
  // A name we did not create may be someone else's file: never write to it.
  if (!temporaryFileCreated()) return;
  made = true;
  stream = host::openStream(tempName.text(), "w");
  tracked = true;
}

PipeWriter::~PipeWriter() {
  close();
  if (made) host::removeFile(tempName.text());
}

int PipeWriter::handle() const { return stream != nullptr ? host::streamHandle(stream) : -1; }

int PipeWriter::close() {
  if (stream == nullptr) return -1;
  forgetPending();
  FILE* file = stream;
  stream = nullptr;
  return closeTemporaryFile(file, tempName);
}
