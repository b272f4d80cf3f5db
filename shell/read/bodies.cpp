#include "shell/read/bodies.h"

#include <cstring>

#include "shell/name_tables.h"
#include "shell/read/shells.h"
#include "shell/road.h"

// ---- BufferedShell -----------------------------------------------------------

BufferedShell::~BufferedShell() { delete arguments; }

int BufferedShell::readLine(String& line) {
  if (atEnd()) return -1;
  line = lines[position++].text;
  return line.length();
}

namespace {

// False when the statement, read now, would be prepared into something
// else: a line of the body set "bracexp" or "multilinequote" after it was
// read. It then goes the way of a raw line, as a line read after the
// switch at the top level does.
bool preparedAsStored(BodyLine& line) {
  if (quoteContinues(line.text)) return false;
  if (!switchSet(Switch::Bracexp)) return true;
  if (line.bracesChange < 0) line.bracesChange = braceExpansionChanges(line.text) ? 1 : 0;
  return line.bracesChange == 0;
}

}  // namespace

int BufferedShell::readPrepared(String& statement) {
  if (atEnd() || lines[position].document || !preparedAsStored(lines[position])) return 0;
  statement = lines[position++].text;
  return 1;
}

namespace {

// One run of a body line in progress.
class RunningLine {
 public:
  explicit RunningLine(BodyLine& runLine) : line(runLine) { ++line.running; }
  ~RunningLine() { --line.running; }
  RunningLine(const RunningLine&) = delete;
  RunningLine& operator=(const RunningLine&) = delete;

 private:
  BodyLine& line;
};

// True when splitting the text gives the whole text as one statement.
bool oneStatement(const String& text) {
  String first;
  return splitStatementAt(text, 0, first) == text.length() && first.length() == text.length();
}

// The line's plan, made or split again when the backquote switch changed.
StatementPlan& currentPlan(BodyLine& line) {
  if (line.plan != nullptr && splitCurrent(*line.plan)) return *line.plan;
  if (line.plan == nullptr) line.plan.reset(new StatementPlan);
  planStatement(line.text, *line.plan);
  line.plan->whole = oneStatement(line.text);
  return *line.plan;
}

}  // namespace

// A line that is not one statement now (the backquote switch changed since
// it was read) goes the way of any input: split into pending, which is
// used up first. So does a document line that nothing read as a document,
// a statement that runs inside its own run, and one that is to be prepared
// again (preparedAsStored).
StatementOutcome BufferedShell::runNextStatement() {
  if (!pending.empty()) return Shell::runNextStatement();
  // What getStatement would find, without looking.
  if (atEnd()) return StatementOutcome::Ended;
  BodyLine& line = lines[position];
  if (line.comment) {
    ++position;
    return StatementOutcome::Ran;
  }
  if (line.document || line.running > 0 || !preparedAsStored(line)) return Shell::runNextStatement();
  StatementPlan& plan = currentPlan(line);
  if (!plan.whole) return Shell::runNextStatement();
  ++position;
  RunningLine running(line);
  if (runStatementPlan(*this, plan) == -1) return StatementOutcome::Stopped;
  return StatementOutcome::Ran;
}

const String* BufferedShell::argv(int i) {
  const String* argument = arguments != nullptr ? arguments->stringAt(i) : nullptr;
  return argument != nullptr ? argument : &emptyArgument();
}

void BufferedShell::replaceArguments(Vector* words) {
  if (words == arguments) return;
  delete arguments;
  arguments = words;
}

void BufferedShell::addStatement(const String& text) {
  lines.emplace_back();
  lines.back().text = text;
  String trimmed(text);
  trimmed.trim();
  lines.back().comment = trimmed.empty() || trimmed[0] == '#';
}

void BufferedShell::addDocumentLine(const String& text) {
  lines.emplace_back();
  lines.back().text = text;
  lines.back().document = true;
}

// ---- Collecting a block ------------------------------------------------------

namespace {

bool blankOrEnd(char c) { return c == '\0' || isWhiteSpace(static_cast<unsigned char>(c)); }

// True when splitWord would cut `word` (ASCII case ignored) off the front of
// the statement. Unlike splitWord it copies nothing, which counts when nested
// loops read the same long body once per level.
bool firstWordIs(const String& statement, const char* word) {
  const char* t = statement.text();
  while (isWhiteSpace(static_cast<unsigned char>(*t))) ++t;
  for (; *word; ++t, ++word)
    if (toLowerAscii(static_cast<unsigned char>(*t)) != toLowerAscii(static_cast<unsigned char>(*word)))
      return false;
  return blankOrEnd(*t);
}

// The lines of the statement's here-documents, kept in the body as
// document lines. False when the input ended first.
bool collectDocuments(Shell& source, BufferedShell& body, const String& statement) {
  std::vector<String> lines;
  const bool whole = readDocuments(source, statement, &lines);
  for (const String& line : lines) body.addDocumentLine(line);
  return whole;
}

}  // namespace

int isClosingBraceLine(const String& s) {
  if (s.lastChar() != '}') return 0;
  int balance = 0;
  for (const char* p = s.text(); *p; p += characterSize(p)) {
    if (*p == '}') ++balance;
    if (*p == '{') --balance;
  }
  return balance > 0 ? 1 : 0;
}

void collectBlock(Shell& source, BufferedShell& body, const char* prompt,
                  const char* beginWord, const char* endWord) {
  const bool braceMode = std::strcmp(beginWord, "{") == 0;
  int depth = 1;
  source.pushPrompt(prompt);
  String statement, word, rest;
  for (;;) {
    statement.release();
    if (getStatement(source, statement) < 0) break;
    if (braceMode) {
      statement.splitWord(word, rest);
      if (isClosingBraceLine(statement)) {
        if (--depth <= 0) {
          statement.eraseLast();
          body.addStatement(statement);
          break;
        }
      } else if (word.endsWith("{")) {
        ++depth;
      }
    } else if (firstWordIs(statement, endWord)) {
      if (--depth <= 0) break;
    } else if (firstWordIs(statement, beginWord)) {
      ++depth;
    }
    body.addStatement(statement);
    if (!collectDocuments(source, body, statement)) break;
  }
  source.popPrompt();
}

// ---- Subs --------------------------------------------------------------------

int defineBraceSub(Shell& shell, const String& word, const String& rest) {
  String name(word.text(), word.length() - 1);
  auto* body = new BufferedShell;
  // Stored as it is: a "}" on the opening line does not end the block.
  if (!rest.empty()) {
    body->addStatement(rest);
    collectDocuments(shell, *body, rest);
  }
  collectBlock(shell, *body, "brace>", "{", "}");
  storeSub(name, body);
  return 0;
}

namespace {

// The call's $0 and arguments into `words`, reusing the Strings it holds.
void fillArguments(Vector& words, const String& word, const String& args) {
  if (String* first = words.stringAt(0))
    *first = word;
  else
    appendText(words, word);
  words.replaceWords(1, args);
}

}  // namespace

void BufferedShell::call(Shell& caller, const String& word, const String& args) {
  BufferedShell& sub = *this;
  // With no run of this body further out, its argument vector is used
  // again; otherwise that run gets its arguments back when this call is
  // refused.
  const bool alone = sub.holds == 1 && sub.arguments != nullptr;
  Vector* callerArguments = sub.arguments;
  const int callerPosition = sub.position;
  if (!alone) sub.arguments = new Vector;
  fillArguments(*sub.arguments, word, args);
  sub.position = 0;
  int refused;
  {
    CallerStreams streams(sub, caller);
    refused = runShell(sub);
  }
  if (alone) return;
  if (refused != 0) {
    // Nothing ran, so a run of this body further out goes on where it was:
    // rewinding it here would make a sub that calls itself loop forever.
    delete sub.arguments;
    sub.arguments = callerArguments;
    sub.position = callerPosition;
  } else {
    delete callerArguments;
  }
}

namespace {

// A brace definition is run by the runner, which cannot include this file.
[[maybe_unused]] const bool registered = (road.defineBraceSub = defineBraceSub, true);

}  // namespace
