// The streams a built-in or a sub runs with: its redirections and its pipe
// point the shell's out and err at their targets, and the standard handles
// 1 and 2 with them, so that programs it runs write there too.
#pragma once

#include "base/handles.h"
#include "base/writer.h"
#include "shell/expand/words.h"
#include "shell/shell.h"

// Passes everything on to the Writer a shell field holds at the moment of
// the call, so "1>&2" followed by "2> file" sends both streams to the file.
class ForwardWriter : public Writer {
 public:
  explicit ForwardWriter(Writer** field) : destination(field) {}
  Writer& write(const char* s) override { return (*destination)->write(s); }
  Writer& put(char c) override { return (*destination)->put(c); }
  int isTerminal() override { return 0; }
  Writer** target() const { return destination; }

 private:
  Writer** destination;
};

// Discards everything.
class NullWriter : public Writer {
 public:
  Writer& write(const char*) override { return *this; }
  Writer& put(char) override { return *this; }
  int isTerminal() override { return 0; }
};

// One command's streams, from its redirections to its end: when the object
// ends, the writers it made are closed, the standard handles are restored
// and out and err are again what they were, the streams of the command
// around it (a nested command's redirections are undone back to those). A
// file that could not take all that was written to it is reported then,
// once, on the restored err.
class CommandStreams {
 public:
  explicit CommandStreams(Shell& shell);
  ~CommandStreams();
  CommandStreams(const CommandStreams&) = delete;
  CommandStreams& operator=(const CommandStreams&) = delete;

  // Points out and err at the targets of the segment's output redirections,
  // in order ("<" and here-documents are text for a built-in). 0, or -1
  // after the message: a target failed, or "1>" stands with a pipe; the
  // command must not run.
  int redirect(const ExpandedSegment& segment, bool piped);
  // Output goes into the pipe unless a redirection took it.
  void pipeInto(PipeWriter& pipe);
  // Points the standard handles 1 and 2 where out and err go now.
  void forceHandles();

 private:
  enum class Target { Unchanged, Handle, Other, Discard };
  struct Stream {
    Stream(Writer** f, int number) : field(f), save(number) {}
    Writer** field;
    Target target = Target::Unchanged;
    int handle = -1;           // Target::Handle: where the stream writes
    Writer* owned = nullptr;   // the writer this object made for the field
    HandleWriter* file = nullptr;  // `owned` when it writes to a handle
    HandleSave save;
  };
  int apply(const Redirection& redirection, const String& target, bool piped);
  void replace(Stream& stream, Writer* writer, Target target, int handle);
  void replaceByFile(Stream& stream, HandleWriter* writer);
  void forward(Stream& stream, Stream& other);
  void force(Stream& stream, int otherNumber);

  Shell& shell;
  // The session's saves of the outermost commands that forced each handle.
  HandleSave** outermost;
  Writer* savedOut;
  Writer* savedErr;
  Stream out;
  Stream err;
};

// While it lives, the standard handles 1 and 2 are the ones the session
// started with, whatever commands running now redirected: lines are read
// from the terminal with the prompt and the echo on it, not in a file.
class ConsoleHandles {
 public:
  explicit ConsoleHandles(const Session& session);
  ~ConsoleHandles();
  ConsoleHandles(const ConsoleHandles&) = delete;
  ConsoleHandles& operator=(const ConsoleHandles&) = delete;

 private:
  HandleSave output{1};
  HandleSave error{2};
};
