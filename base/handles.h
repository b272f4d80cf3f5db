// Redirection of the standard DOS handles, temporary files and the DOS file
// calls the streams rely on.
#pragma once

#include <cstdio>

#include "base/string.h"
#include "base/writer.h"

// Redirects one standard handle (0, 1 or 2) and undoes it later.
struct HandleSave {
  explicit HandleSave(int t) : target(t) {}
  int saved = -1;
  int target;
  int active = 0;
};

void redirectTo(HandleSave& save, int handle);
void restore(HandleSave& save);
// Mode "r..." reads, anything else writes ("w", "a"). 0, or -1 after
// writing the name and ": can't open temporary file.\n" to conErr.
int redirectFile(const String& name, const char* mode, HandleSave& save);

// A new temporary file name in TEMP (or TMP), and whether the call created
// its file, exclusively and private to the user; a name whose file it did
// not create must not be opened for writing (it may belong to someone
// else). When every number is taken the name is empty.
struct TemporaryFile {
  String name;
  bool created = false;
};
TemporaryFile makeTemporaryFile();
// "<name>: can't open temporary file.\n" and "<name>: can't write temporary
// file.\n" (part of what was written did not reach it: a full disk, a
// file-size limit) on conErr.
void reportTemporaryOpenFailure(const String& name);
void reportTemporaryWriteFailure(const String& name);
// Closes a temporary file the shell wrote into: 0, or -1 after the write
// failure message when part of what was written is lost.
int closeTemporaryFile(FILE* file, const String& name);
