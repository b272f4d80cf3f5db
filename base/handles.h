// Redirection of the standard DOS handles, temporary files and the DOS file
// calls the streams rely on.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/string.h"
#include "base/writer.h"

// Redirects one standard handle (0, 1 or 2) and undoes it later.
// The handle is put back when the record goes, however its scope ends.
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

// A new temporary file name in TEMP (or TMP): a random number; the file
// has been created, exclusively and private to the user. Each call
// overwrites the text.
const String& temporaryFileName();
// True when the last temporaryFileName call created its file; otherwise the
// name must not be opened for writing (it may belong to someone else), and
// what needed the file must not run: reportTemporaryFailure says why.
bool temporaryFileCreated();
// "<name>: can't make temporary file: <the host's reason>\n" on conErr,
// for the last temporaryFileName call that made no file.
void reportTemporaryFailure(const String& name);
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

// Collects a built-in's output in a temporary file for the programs on the
// right of its pipe. Running them is its maker's step, after close(), with
// fileName() as their input (runPipeline); the writer itself never runs
// anything, and deleting it removes the file.
class PipeWriter : public StdioWriter {
 public:
  PipeWriter();
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;
  ~PipeWriter() override;
  // False when the temporary file could not be created, and after close().
  bool isOpen() const { return stream != nullptr; }
  // False when the temporary file could not be made (reportTemporaryFailure
  // tells why).
  bool fileMade() const { return made; }
  // The file's host handle while it is open (standard output can be
  // pointed at the same file), else -1.
  int handle() const;
  // Closes the file: 0 when everything written reached it; -1 when it was
  // never made or (after the message) part of the output is lost, and then
  // nothing may read it as if it were whole.
  int close();
  const String& fileName() const { return tempName; }

 private:
  String tempName;
  bool made = false;
};
