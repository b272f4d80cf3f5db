#include "base/handles.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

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

void redirectTo(HandleSave& save, int handle) {
  flushStreamOf(save.target);
  if (save.saved == -1) save.saved = host::duplicateHandle(save.target);
  host::forceHandle(handle, save.target);
  save.active = 1;
}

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
  redirectTo(save, host::streamHandle(reader.file()));
  return 0;
}

static int redirectOutput(const String& name, const char* mode, HandleSave& save) {
  HandleWriter writer(name.text(), mode);
  if (writer.handleValue() == -1) return -1;
  redirectTo(save, writer.handleValue());
  return 0;
}

int redirectFile(const String& name, const char* mode, HandleSave& save) {
  bool reading = mode != nullptr && mode[0] == 'r';
  int result = reading ? redirectInput(name, save) : redirectOutput(name, mode, save);
  if (result != 0) reportTemporaryOpenFailure(name);
  return result;
}

// ---- Temporary files -------------------------------------------------------

namespace {

const int LastTemporaryNumber = 32767;

// Seeded once from run-time data so that two shells rarely start on the same
// number; O_EXCL creation settles any collision anyway.
int seedNumber() {
  int local = 0;
  auto mixed = static_cast<uintptr_t>(time(nullptr)) ^ static_cast<uintptr_t>(clock()) ^
               reinterpret_cast<uintptr_t>(&local);
  return static_cast<int>(mixed % LastTemporaryNumber) + 1;
}

// 1 to 32767, stepping by one and wrapping past the end (0 is never used).
int nextNumber() {
  static int number = seedNumber();
  number = number >= LastTemporaryNumber ? 1 : number + 1;
  return number;
}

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
  for (int tries = 0; tries < LastTemporaryNumber; ++tries) {
    file.name = directory;
    file.name.appendNumber(static_cast<int16_t>(nextNumber()));
    int created = host::createExclusive(file.name.text());
    if (created == 0) {
      file.created = true;
      return file;
    }
    // Anything but "taken" (a missing directory, no permission) fails for
    // every number alike; the caller then fails to open the name.
    if (created != 1) return file;
  }
  // Every number is taken: no name of ours is left to hand out.
  file.name.release();
  return file;
}

void reportTemporaryOpenFailure(const String& name) {
  conErr.write(name.text()).write(": can't open temporary file.\n");
}

void reportTemporaryWriteFailure(const String& name) {
  conErr.write(name.text()).write(": can't write temporary file.\n");
}

int closeTemporaryFile(FILE* file, const String& name) {
  bool lost = ferror(file) != 0;
  if (fclose(file) != 0) lost = true;
  if (!lost) return 0;
  reportTemporaryWriteFailure(name);
  return -1;
}
