// The shells that supply lines (one line, a script), the one main loop that
// runs a shell, and the reading of a statement: continuation lines, "!"
// references and braces of a line.
#pragma once

#include <cstdio>
#include <vector>

#include "shell/shell.h"

// Delivers one line once.
class OneLineShell : public Shell {
 public:
  OneLineShell(Shell* parent, const String& line);
  int readLine(String& next) override;
  int atEnd() override;
  const char* className() override { return "OneLineShell"; }

 private:
  String line;
};

class LabelPosition : public Object {
 public:
  explicit LabelPosition(const fpos_t& p) : position(p) {}
  fpos_t position;
};

// Reads a script file; has labels and positional arguments.
class ScriptShell : public Shell {
 public:
  explicit ScriptShell(const char* fileName);
  int readLine(String& line) override;
  int atEnd() override;
  int setLabel(const String& name) override;
  int gotoLabel(const String& name) override;
  int argc() override { return args.count(); }
  const String* argv(int i) override;
  void shift() override;
  const char* className() override { return "ScriptShell"; }
  // Appends a clone of value; -1 when none was made.
  int addArgument(const Object& value);

  FileReader source;
  Dictionary labels;
  Vector args;
};

// A text of several lines (a -c or -e text) run as a script file of those
// lines would run: each LF ends a line and every CR is dropped, as a
// script's text mode drops them; its labels are offsets into the text.
// Without `arguments` it has no positional arguments at all, as a typed
// line has none: %1 stays as written.
class TextScriptShell : public ScriptShell {
 public:
  TextScriptShell(const String& lines, bool arguments)
      : ScriptShell(nullptr), text(lines), hasArguments(arguments) {}
  int readLine(String& line) override;
  const String* argv(int i) override { return hasArguments ? ScriptShell::argv(i) : nullptr; }
  int atEnd() override { return next >= text.length(); }
  int setLabel(const String& name) override;
  int gotoLabel(const String& name) override;

 private:
  String text;
  bool hasArguments;
  // Where the next line starts.
  int next = 0;
};

// 0 after the input ended or a command stopped the shell; -1 when the
// nesting limit refused to run it.
int runShell(Shell& shell);
// 0 with the next statement (possibly empty); negative at the end of input.
int getStatement(Shell& shell, String& statement);
// Reads the lines of the statement's here-documents that follow it in the
// shell's input, one document after the other, each up to its end word
// (the prompt is the end word and ">" meanwhile), as the command reads
// them when it runs. Each line goes to `lines`, or is dropped when that is
// null: a statement that is read and not run (a block that is skipped, a
// label searched for) takes its documents along, so that none of their
// lines is taken for a statement. False when the input ended first.
bool readDocuments(Shell& shell, const String& statement, std::vector<String>* lines);
// Whether getStatement, reading a statement that was prepared when it was
// read (a stored body line) as a line now, would make something else of
// it, after a line before it set a switch: brace expansion changes it
// (whether "bracexp" is set is the caller's to ask), or "multilinequote"
// is set and it ends inside double quotes (the next line joins it).
bool braceExpansionChanges(const String& statement);
bool quoteContinues(const String& statement);
