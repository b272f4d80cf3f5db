// Output streams: every text the shell writes goes through a Writer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/string.h"
#include "platform/host.h"

class Writer : public Object {
 public:
  virtual Writer& write(const char* s) = 0;
  virtual Writer& put(char c) = 0;
  // Non-zero when the destination is a character device.
  virtual int isTerminal() { return 0; }
};

// Clears the screen and homes the cursor: a terminal's "2J" alone leaves the
// cursor where it was, and the DOS ANSI driver homes it as well.
const char ClearScreen[] = "\x1b[2J\x1b[H";

// Writes the decimal form of n (16-bit, as appendNumber).
Writer& writeNumber(Writer& writer, int16_t n);
// Writes a file or directory name: with its control bytes as ^X when the
// writer goes to a terminal (see caretName), as it is elsewhere.
Writer& writeName(Writer& writer, const char* name);

// A C library stream, not owned.
class StdioWriter : public Writer {
 public:
  explicit StdioWriter(FILE* s) : stream(s), tracked(s == stdout || s == stderr) {}
  Writer& write(const char* s) override;
  Writer& put(char c) override;
  int isTerminal() override;

 protected:
  // Before the stream is closed: it holds no pending output any more.
  void forgetPending();
  FILE* stream;
  // Whether the stream is remembered as holding pending output: the
  // standard streams, which live as long as the program, and a pipe's file,
  // which a standard handle may share; another stream is nobody else's.
  bool tracked;
};

// The console streams over standard output and standard error.
extern StdioWriter conOut;
extern StdioWriter conErr;

// Output keeps the order in which it was written, whatever standard output,
// standard error and the files of redirections are (one file, a pipe, the
// terminal): the one destination that may hold buffered output is flushed
// when output goes to another one, when a file is opened for output, when a
// standard handle is switched and before a program starts. Writes to one
// destination in a row stay buffered.
void flushPendingOutput();

// The C library's message for errno after `name` and ": ", on conErr, as
// perror writes it.
void reportSystemError(const char* name);

// Remembers errno, the host's reason, when a write or flush of standard
// output has failed; only the first failure is kept.
void noteStandardOutputFailure();
// At the program's end: flushes standard output and error, and reports a
// failed write to standard output (a full device, a file-size limit) once,
// "standard output: reason", on standard error. A reader that went away
// (a broken pipe) is not reported: output into `| head` is cut short by
// design; nor is a write cut short because the shell was asked to end.
void finishStandardStreams();

// A buffered writer on a DOS handle; LF goes out as CR LF. The destructor
// flushes and closes. The first write that fails is remembered with the
// host's reason (error()); what is written after it is dropped.
class HandleWriter : public Writer {
 public:
  // Bytes written to the handle with one call, unless chosen otherwise.
  static const int DefaultBlock = 128;

  // Opens the file `name` (kept for reportFailure).
  HandleWriter(const char* name, const char* mode);
  // Takes over a handle that is already open; `blockSize` bytes go out
  // with each call (a long file is written with fewer calls).
  explicit HandleWriter(int openHandle, int blockSize = DefaultBlock);
  HandleWriter(const HandleWriter&) = delete;
  HandleWriter& operator=(const HandleWriter&) = delete;
  ~HandleWriter() override;
  // Flushes and closes now: 0, or -1 when any write or the close failed
  // (the destructor says nothing of that).
  int close();
  Writer& write(const char* s) override;
  Writer& put(char c) override;
  int isTerminal() override;
  int handleValue() const { return handle; }
  // The host's error number of the first write or close that failed, 0
  // while none did.
  int error() const { return failure; }
  // close(), and when a write or the close failed, the file's name (when
  // it has one) and the host's reason on `messages`, as reportSystemError
  // writes them: once, however many writes failed.
  int closeAndReport(Writer& messages);

 private:
  friend void flushPendingOutput();
  void store(char c);
  void storeRun(const char* p, int count);
  void flush();
  void fail();
  int handle;
  String fileName;
  bool failed = false;
  bool reported = false;
  int failure = 0;
  int fill = 0;
  char small[DefaultBlock];
  char* buffer = small;
  int block = DefaultBlock;
};

// Feeds a built-in's output into a host pipe that the programs on the
// right read while it runs. When they stop reading, what is written
// after is dropped without a message and readerGone() turns true, so
// that the built-in, with its loop, script or sub, ends there (see
// pipeFeedEnded); meanwhile a write into the pipe never ends the shell.
class PipeWriter : public StdioWriter {
 public:
  // Takes over the write end of a pipe (null stream when that fails).
  explicit PipeWriter(int writeHandle);
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;
  ~PipeWriter() override;
  Writer& write(const char* s) override;
  Writer& put(char c) override;
  bool isOpen() const { return stream != nullptr; }
  // The pipe's host handle while it is open (standard output can be
  // pointed at it), else -1.
  int handle() const;
  // Writes what is buffered and closes the write end: the reader sees the
  // end of its input.
  void close();
  // True when nothing reads the pipe any more.
  bool readerGone();
  // A write of standard output failed because a pipe lost its reader:
  // while a feed lives that is its reader going (its standard handle
  // may point at it), never the shell's own output failing.
  static bool takeBrokenStandardOutput();
  PipeWriter* outerFeed() const { return outer; }

 private:
  void noteFailure();
  host::QuietBrokenPipes quiet;
  // The pipe's handle: the stream may be one of the host's own, which
  // has none to tell.
  int pipeHandle;
  bool broken = false;
  PipeWriter* outer;  // the feed that was running when this one started
};

// What of the output belongs to the work that runs now: the destination
// that may hold pending output and the innermost feed. Work that the
// host sets aside (a built-in whose pipe's programs stopped, see
// host::runAside) takes its own with it, and gets it back when it goes on.
struct OutputState {
  FILE* pendingStream = nullptr;
  HandleWriter* pendingWriter = nullptr;
  PipeWriter* feed = nullptr;
};
OutputState outputState();
void setOutputState(const OutputState& state);

// True when the reader of a pipe that a running built-in feeds has gone,
// that pipe's or one that a built-in around it feeds: the work of that
// built-in ends quietly.
bool pipeFeedEnded();

// DOS handle or -1; mode "r", "w" (truncate) or "a" (append).
int openFile(const char* name, const char* mode);
int seekToEnd(int handle);
int writeHandle(int handle, const char* bytes, int count);
void closeHandle(int handle);
