/*
 * Shows and edits the shell's tables of aliases, suffixes, options and folders, which map names to
 * text. The four setting commands share tableCommand, which goes by its arguments: none lists the
 * table, a name alone goes to nameOnly, and a name with a value is stored. The three removing
 * commands bypass it and put a null under the name.
 */
#include "commands/builtins.h"
#include "shell/tables.h"

namespace {

void writeEntry(Shell& shell, const String& name, const String& value) {
  shell.out->write(name.text()).put(' ').write(value.text()).put('\n');
}

void listTable(Shell& shell, const Dictionary& table) {
  for (DictionaryIterator it(table); it.currentEntry(); it.next()) {
    DictionaryEntry* entry = it.currentEntry();
    writeEntry(shell, entry->key, *static_cast<String*>(entry->value));
  }
}

// A name alone: "+name" sets it, "-name" removes it, anything else shows it.
void nameOnly(Shell& shell, String& name, Dictionary& table) {
  if (name[0] == '+') {
    name.eraseFirst();
    putText(table, name, "(set)");
  } else if (name[0] == '-') {
    name.eraseFirst();
    table.put(name, nullptr);
  } else if (String* value = table.getString(name.text())) {
    writeEntry(shell, name, *value);
  }
}

}  // namespace

int tableCommand(Shell& shell, const String& args, Dictionary& table) {
  if (args.empty()) {
    listTable(shell, table);
    return 0;
  }
  String name, value;
  args.splitWord(name, value);
  // Folding before nameOnly looks at the sign leaves "+Name" stored under "name".
  name.mapChars(toLowerAscii);
  if (name.empty()) return 0;
  if (value.empty()) {
    nameOnly(shell, name, table);
    return 0;
  }
  // The emptiness check above sees the quotes still in place, so a value of "" takes this path
  // instead of nameOnly.
  if (value[0] == '"') {
    String plain;
    unquote(value.text(), plain);
    value = plain;
  }
  putText(table, name, value);
  return 0;
}

int builtinAlias(Shell& shell, const String& args) {
  return tableCommand(shell, args, aliasTable);
}

int builtinSuffix(Shell& shell, const String& args) {
  return tableCommand(shell, args, suffixTable);
}

int builtinOption(Shell& shell, const String& args) {
  return tableCommand(shell, args, optionTable);
}

int builtinFolder(Shell& shell, const String& args) {
  return tableCommand(shell, args, folderTable);
}

int builtinUnalias(Shell&, const String& args) {
  aliasTable.put(args, nullptr);
  return 0;
}

int builtinUnoption(Shell&, const String& args) {
  optionTable.put(args, nullptr);
  return 0;
}

int builtinUnsuffix(Shell&, const String& args) {
  String key(args);
  // tableCommand stores suffixes in lower case, so "TXT" must become "txt" to match its entry.
  key.mapChars(toLowerAscii);
  suffixTable.put(key, nullptr);
  return 0;
}
