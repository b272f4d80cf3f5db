// Statement bodies held in memory: subs, foreach loops and brace blocks,
// and the reading of a block's lines into one.
#pragma once

#include <memory>
#include <vector>

#include "shell/shell.h"
#include "shell/plan/statement.h"
#include "shell/run/subs.h"

// One line of a body as it was read: a statement, whose line went through
// history and brace expansion and took its continuation lines when it was
// read (so none of that happens again), or a line of a here-document,
// kept byte for byte.
struct BodyLine {
  String text;
  bool document = false;
  // A statement that is blank or starts with "#" (the rest of a line split
  // after a blank and ";"): it is read and dropped, as any comment line.
  bool comment = false;
  // Whether brace expansion changes the text (braceExpansionChanges): -1
  // until a run with "bracexp" set looks.
  signed char bracesChange = -1;
  // The statement analysed once, at its first run, and again only for
  // what changed since (see StatementPlan).
  std::unique_ptr<StatementPlan> plan;
  // Runs of the statement in progress (a sub that calls itself runs it
  // inside itself): only a run with none further out uses and changes the
  // plan.
  int running = 0;
};

// A shell whose lines are a stored list of statements.
class BufferedShell : public SubBody {
 public:
  ~BufferedShell() override;

  // Hands out the next stored line as it is, statement or document line.
  int readLine(String& line) override;
  // The next statement as stored, without preparing it again.
  int readPrepared(String& statement) override;
  // A stored statement runs from its plan.
  StatementOutcome runNextStatement() override;
  int atEnd() override { return position >= static_cast<int>(lines.size()); }
  int argc() override { return arguments != nullptr ? arguments->count() : 0; }
  const String* argv(int i) override;
  const char* className() override { return "BufferedShell"; }
  void call(Shell& caller, const String& word, const String& args) override;

  // Takes ownership of `words`, deleting the arguments held before.
  void replaceArguments(Vector* words);
  void addStatement(const String& text);
  void addDocumentLine(const String& text);

  std::vector<BodyLine> lines;
  Vector* arguments = nullptr;
  // Index of the next line to hand out.
  int position = 0;
};

// Reads statements of `source` into `body` up to the end of the block:
// `endWord` at depth 0 in word mode, the closing "}" in brace mode
// (`beginWord` "{"). `prompt` is on the source's prompt stack meanwhile.
// The lines of a statement's here-documents are read right after it, as
// written: none of them is a statement or ends the block.
void collectBlock(Shell& source, BufferedShell& body, const char* prompt,
                  const char* beginWord, const char* endWord);
// 1 when the text ends with "}" and holds more "}" than "{".
int isClosingBraceLine(const String& s);
// Defines a sub from "name{" and the rest of its statement. Returns 0.
int defineBraceSub(Shell& shell, const String& word, const String& rest);
