#include <cstring>

#include "base/dir_iterator.h"
#include "base/name_tables.h"
#include "base/wildcard.h"
#include "commands/builtins.h"
#include "shell/blocks.h"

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
  {
    CallerStreams streams(body, shell);
    // A stopped body stops the values after it too.
    for (int i = 0; i < values->count() && !body.stopRequested(); ++i) {
      bindLoopVariable(name, *values->stringAt(i));
      runShell(body);
      body.position = 0;
    }
  }
  if (optionTable.put(name, saved) != 0) delete saved;
  return 0;
}
