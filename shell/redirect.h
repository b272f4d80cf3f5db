// Redirection and piping of a built-in command's output and error streams.
#pragma once

#include "base/writer.h"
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

// Takes the redirections, the pipe and the backquotes out of `args` into
// `argsOut` and points the shell's streams at their targets. 0 when the
// command may run; -1 (after a message) when it must not.
int applyRedirections(Shell& shell, String& argsOut, const String& args);
// Opens the target after ">" (a second ">" at the cursor appends); null
// after a message when there is no name or the file cannot be opened.
Writer* openRedirection(const char*& cursor);
