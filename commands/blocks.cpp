#include "commands/blocks.h"

#include <cstring>

#include "base/dir_iterator.h"
#include "base/name_tables.h"
#include "base/wildcard.h"
#include "commands/builtins.h"

Dictionary subTable(256);

// ---- BufferedShell -----------------------------------------------------------

BufferedShell::~BufferedShell() { delete arguments; }

int BufferedShell::readLine(String& out) {
  if (atEnd()) return -1;
  out = *lines.stringAt(position++);
  return out.length();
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

// Files a body under `name`. A body that is still running keeps living
// outside the table until its last run ends (see callSub).
void storeSub(const String& name, BufferedShell* body) {
  auto* old = static_cast<BufferedShell*>(subTable.get(name.text()));
  if (old != nullptr && old->runs > 0) {
    subTable.take(name);
    old->replaced = true;
  }
  if (subTable.put(name, body) != 0) delete body;
}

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

static void listSubs(Shell& shell) {
  for (DictionaryIterator it(subTable); it.more(); it.next()) {
    DictionaryEntry* entry = it.currentEntry();
    auto* body = static_cast<BufferedShell*>(entry->value);
    shell.out->write(entry->key.text()).write("{\n");
    for (int i = 0; i < body->lines.count(); ++i)
      shell.out->put('\t').write(body->lines.stringAt(i)->text()).put('\n');
    shell.out->write("}\n");
  }
}

int builtinSub(Shell& shell, const String& args) {
  if (args.empty()) {
    listSubs(shell);
    return 0;
  }
  auto* body = new BufferedShell;
  collectBlock(shell, *body, "sub>", "sub", "endsub");
  storeSub(args, body);
  return 0;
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

void callSub(BufferedShell& sub, const String& word, const String& args) {
  auto* words = new Vector;
  appendText(*words, word);
  words->splitWords(args);
  Vector* callerArguments = sub.arguments;
  const int callerPosition = sub.position;
  sub.arguments = words;
  sub.position = 0;
  ++sub.runs;
  const int refused = runShell(sub);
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

// ---- foreach -----------------------------------------------------------------

namespace {

bool hasWildcard(const String& word) { return findFirstOf(word.text(), "*?") >= 0; }

// The values of "foreach V R": the words of R without its parentheses, in
// `words`. When a word holds a wildcard, `expanded` gets every word replaced
// by the names it matches (when it has any) and is the list to use.
// Null when out of memory.
const Vector* buildValues(String text, Vector& words, Vector& expanded) {
  text.trim();
  if (text[0] == '(') text.eraseFirst();
  if (text.lastChar() == ')') text.eraseLast();
  text.trim();
  words.splitWords(text);
  int first = 0;
  while (first < words.count() && !hasWildcard(*words.stringAt(first))) ++first;
  if (first == words.count()) return &words;
  for (int i = 0; i < words.count(); ++i) {
    const String& word = *words.stringAt(i);
    Vector matches;
    expandWildcardSorted(word.text(), matches);
    if (matches.count() == 0 && appendText(expanded, word) != 0) return nullptr;
    for (int m = 0; m < matches.count(); ++m)
      if (appendText(expanded, static_cast<FileStatus*>(matches.at(m))->name) != 0) return nullptr;
  }
  return &expanded;
}

// A copy of the caller's arguments, so that $1 means the same in the body.
Vector* copyArguments(Shell& shell) {
  auto* copy = new Vector;
  for (int i = 0; i < shell.argc(); ++i) {
    const String* argument = shell.argv(i);
    if (appendText(*copy, argument != nullptr ? *argument : String()) != 0) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

Object* copyOf(Object* value) { return value != nullptr ? value->clone() : nullptr; }

// Binds the loop variable, reusing its String once it has one (a copy of a
// String shares the text, so no allocation per value).
void bindLoopVariable(const String& name, const String& value) {
  if (String* current = optionTable.getString(name.text()))
    *current = value;
  else
    putText(optionTable, name, value);
}

}  // namespace

int builtinForeach(Shell& shell, const String& args) {
  String name, rest;
  args.splitWord(name, rest);
  if (name.empty()) {
    shell.err->write("foreach: foreach VARNAME VALUE-1 VALUE-2 ...\n");
    return 0;
  }
  name.mapChars(toLowerAscii);
  BufferedShell body;
  collectBlock(shell, body, "foreach>", "foreach", "end");
  Vector words, expanded;
  const Vector* values = buildValues(rest, words, expanded);
  Vector* arguments = values != nullptr ? copyArguments(shell) : nullptr;
  if (arguments == nullptr) {
    shell.err->write("foreach: memory allocation error\n");
    return 0;
  }
  body.replaceArguments(arguments);
  Object* saved = copyOf(optionTable.get(name.text()));
  for (int i = 0; i < values->count(); ++i) {
    bindLoopVariable(name, *values->stringAt(i));
    runShell(body);
    body.position = 0;
  }
  if (optionTable.put(name, saved) != 0) delete saved;
  return 0;
}
