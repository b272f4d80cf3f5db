// Statement bodies held in memory: subs, foreach loops and brace blocks,
// and the sub table that dispatch looks command words up in.
#pragma once

#include "shell/shell.h"

// A shell whose lines are a stored list of statements.
class BufferedShell : public Shell {
 public:
  BufferedShell() : Shell(nullptr) {}
  ~BufferedShell() override;

  int readLine(String& line) override;
  int atEnd() override { return position >= lines.count(); }
  int argc() override { return arguments != nullptr ? arguments->count() : 0; }
  const String* argv(int i) override;
  const char* className() override { return "BufferedShell"; }

  // Takes ownership of `words`, deleting the arguments held before.
  void replaceArguments(Vector* words);

  Vector lines;
  Vector* arguments = nullptr;
  // Index of the next statement to hand out.
  int position = 0;
  // Runs of this body in progress, and whether a new definition has taken
  // its name meanwhile (the last run to end then deletes it).
  int runs = 0;
  bool replaced = false;
};

// Sub name to its BufferedShell.
extern Dictionary subTable;
// Files a body under `name`, replacing the sub defined before. A body that
// is still running keeps living outside the table until its last run ends
// (see callSub).
void storeSub(const String& name, BufferedShell* body);

// Reads statements of `source` into `body` up to the end of the block:
// `endWord` at depth 0 in word mode, the closing "}" in brace mode
// (`beginWord` "{"). `prompt` is on the source's prompt stack meanwhile.
void collectBlock(Shell& source, BufferedShell& body, const char* prompt,
                  const char* beginWord, const char* endWord);
// 1 when the text ends with "}" and holds more "}" than "{".
int isClosingBraceLine(const String& s);
// Defines a sub from "name{" and the rest of its statement. Returns 0.
int defineBraceSub(Shell& shell, const String& word, const String& rest);
// Runs a sub with the command word as $0 and the words of `args` after it;
// it writes where `caller`, the shell that runs the call, writes.
void callSub(BufferedShell& sub, Shell& caller, const String& word, const String& args);
