#include "shell/blocks.h"

#include <cstring>

#include "base/name_tables.h"

Dictionary subTable(256);

// ---- BufferedShell -----------------------------------------------------------

BufferedShell::~BufferedShell() { delete arguments; }

int BufferedShell::readLine(String& line) {
  if (atEnd()) return -1;
  line = *lines.stringAt(position++);
  return line.length();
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
          appendText(body.lines, statement);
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
    appendText(body.lines, statement);
  }
  source.popPrompt();
}

// ---- Subs --------------------------------------------------------------------

void storeSub(const String& name, BufferedShell* body) {
  auto* old = static_cast<BufferedShell*>(subTable.get(name.text()));
  if (old != nullptr && old->runs > 0) {
    subTable.take(name);
    old->replaced = true;
  }
  if (subTable.put(name, body) != 0) delete body;
}


int defineBraceSub(Shell& shell, const String& word, const String& rest) {
  String name(word.text(), word.length() - 1);
  auto* body = new BufferedShell;
  // Stored as it is: a "}" on the opening line does not end the block.
  if (!rest.empty()) appendText(body->lines, rest);
  collectBlock(shell, *body, "brace>", "{", "}");
  storeSub(name, body);
  return 0;
}

void callSub(BufferedShell& sub, Shell& caller, const String& word, const String& args) {
  auto* words = new Vector;
  appendText(*words, word);
  words->splitWords(args);
  Vector* callerArguments = sub.arguments;
  const int callerPosition = sub.position;
  sub.arguments = words;
  sub.position = 0;
  ++sub.runs;
  int refused;
  {
    CallerStreams streams(sub, caller);
    refused = runShell(sub);
  }
  --sub.runs;
  if (refused != 0) {
    // Nothing ran, so a run of this body further out goes on where it was:
    // rewinding it here would make a sub that calls itself loop forever.
    sub.arguments = callerArguments;
    sub.position = callerPosition;
    delete words;
  } else {
    delete callerArguments;
  }
  if (sub.replaced && sub.runs == 0) delete &sub;
}

