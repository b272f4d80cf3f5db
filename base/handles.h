// Redirection of the standard DOS handles, temporary files and the DOS file
// calls the streams rely on.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/string.h"
#include "base/writer.h"

// Redirects one standard handle (0, 1 or 2) and undoes it later; the
// handle is put back when the record goes, however its scope ends.
struct HandleSave {
  explicit HandleSave(int t) : target(t) {}
  ~HandleSave();
  HandleSave(const HandleSave&) = delete;
  HandleSave& operator=(const HandleSave&) = delete;
  int saved = -1;
  int target;
  int active = 0;
};

// Points the standard handle at `handle`, keeping what it was for restore:
// 0, or -1 when no handle is left to keep it in (nothing changed then).
int redirectTo(HandleSave& save, int handle);
void restore(HandleSave& save);
// Mode "r..." reads, anything else writes ("w", "a"). 0, or -1 after
// writing the name and ": can't open temporary file.\n" to conErr.
int redirectFile(const String& name, const char* mode, HandleSave& save);
// Points the standard handle at the null device, for output thrown away:
// as redirectFile.
int redirectToNullDevice(HandleSave& save);

// A new temporary file name in TEMP (or TMP), a random number, and whether
// the call created its file, exclusively and private to the user; a name
// whose file it did not create must not be opened for writing (it may
// belong to someone else), and what needed the file must not run:
// `failure` holds the host's reason, which reportTemporaryFailure gives.
struct TemporaryFile {
  String name;
  bool created = false;
  int failure = 0;
};
TemporaryFile makeTemporaryFile();
// "<name>: can't make temporary file: <the host's reason>\n" on conErr.
void reportTemporaryFailure(const TemporaryFile& file);
// Where the numbers of the names come from (null: the host's random
// source), so that a test can make them collide.
void setTemporaryNumberSource(uint32_t (*source)());
// What a command gives when a temporary file it needs cannot be made: it
// has said so, and nothing of its statement may run.
const int NoTemporaryFile = -2;
// "<name>: can't open temporary file.\n" and "<name>: can't write temporary
// file.\n" (part of what was written did not reach it: a full disk, a
// file-size limit) on conErr.
void reportTemporaryOpenFailure(const String& name);
void reportTemporaryWriteFailure(const String& name);
// Closes a temporary file the shell wrote into: 0, or -1 after the write
// failure message when part of what was written is lost.
int closeTemporaryFile(FILE* file, const String& name);
