#include <cstring>

#include "base/dir_iterator.h"
#include "shell/name_tables.h"
#include "base/paths.h"
#include "base/wildcard.h"
#include "commands/builtins.h"
#include "shell/read/bodies.h"
#include "shell/read/shells.h"
#include "shell/road.h"
#include "shell/run/builtins.h"

// ---- Subs --------------------------------------------------------------------

static void listSubs(Shell& shell) {
  for (DictionaryIterator it(subTable); it.more(); it.next()) {
    DictionaryEntry* entry = it.currentEntry();
    auto* body = static_cast<BufferedShell*>(entry->value);
    shell.out->write(entry->key.text()).write("{\n");
    for (const BodyLine& line : body->lines) shell.out->put('\t').write(line.text.text()).put('\n');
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

// The value text of "foreach V R": R without its parentheses.
String valueText(String text) {
  text.trim();
  if (text[0] == '(') text.eraseFirst();
  if (text.endsWith(")")) text.eraseLast();
  return text.trim();
}

// The values when a word holds a wildcard: every word replaced by the
// names it matches (when it has any; a word whose matches were all left
// out gives nothing, since its pattern would name them again). False when
// out of memory.
bool expandValues(const String& text, NameList& values) {
  Vector words;
  words.splitWords(text);
  for (int i = 0; i < words.count(); ++i) {
    const String& word = *words.stringAt(i);
    const int before = values.count();
    int skipped = 0;
    if (!expandWildcardNames(word.text(), values, &skipped)) return false;
    if (values.count() == before && skipped == 0 && !values.add("", 0, word.text())) return false;
  }
  return true;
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

// Binds the loop variable, writing into its String once it has one (no
// allocation per value while the value fits its block).
void bindLoopVariable(const String& name, const char* value, int length) {
  if (String* current = optionTable.getString(name.text()))
    current->assign(value, length);
  else
    putText(optionTable, name, String(value, length));
}

// The values one after another: the words of the text as they are, or the
// list their wildcards expanded to.
class LoopValues {
 public:
  LoopValues(const String& text, const NameList* expanded) : words(text), list(expanded) {}
  bool next(const char*& value, int& length) {
    if (list == nullptr) return words.next(value, length);
    if (index >= list->count()) return false;
    value = list->at(index);
    length = list->lengthAt(index++);
    return true;
  }

 private:
  WordWalk words;
  const NameList* list;
  int index = 0;
};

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
  String text = valueText(rest);
  NameList expanded;
  // A wildcard can only stand in a word where its byte stands.
  const bool wild = hasWildcard(text.text());
  bool stored = !wild || expandValues(text, expanded);
  Vector* arguments = stored ? copyArguments(shell) : nullptr;
  if (arguments == nullptr) {
    shell.err->write("foreach: memory allocation error\n");
    return 0;
  }
  body.replaceArguments(arguments);
  Object* saved = copyOf(optionTable.get(name.text()));
  {
    CallerStreams streams(body, shell);
    LoopValues values(text, wild ? &expanded : nullptr);
    const char* value;
    int length;
    // A stopped body stops the values after it too.
    while (!body.stopRequested() && values.next(value, length)) {
      bindLoopVariable(name, value, length);
      runShell(body);
      body.position = 0;
    }
  }
  if (optionTable.put(name, saved) != 0) delete saved;
  return 0;
}

namespace {

// The copy runs the whole loop, and the shell goes on after its end.
Shell* loopBodyAhead(Shell& shell, const BuiltinCommand& command) {
  if (command.function != builtinForeach) return nullptr;
  auto* ahead = new BufferedShell;
  collectBlock(shell, *ahead, "foreach>", "foreach", "end");
  ahead->addStatement(String("end"));
  ahead->replaceArguments(copyArguments(shell));
  return ahead;
}

[[maybe_unused]] const bool registered = (road.readBlockAhead = loopBodyAhead, true);

}  // namespace
