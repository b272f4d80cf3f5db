#include "commands/builtins.h"
#include "editor/keymap.h"

int builtinPrint(Shell& shell, const String& args) {
  shell.out->write(args.text()).put('\n');
  return 0;
}

int builtinPrinterr(Shell& shell, const String& args) {
  shell.err->write(args.text()).put('\n');
  return 0;
}

// What `bindkey` was asked to bind and did: key name in upper case to
// command name in lower case, listed by `bindkey` alone.
static Dictionary& boundKeys() {
  static Dictionary bindings(256);
  return bindings;
}

static void listBoundKeys(Writer& out) {
  for (DictionaryIterator it(boundKeys()); it.more(); it.next()) {
    DictionaryEntry* entry = it.currentEntry();
    out.write(entry->key.text()).put(' ');
    out.write(static_cast<String*>(entry->value)->text()).put('\n');
  }
}

int builtinBindkey(Shell& shell, const String& args) {
  String key, rest, command, ignored;
  args.splitWord(key, rest);
  rest.splitWord(command, ignored);
  if (key.empty()) {
    listBoundKeys(*shell.out);
    return 0;
  }
  if (command.empty()) return 0;
  switch (bindKey(key.text(), command.text())) {
    case 0:
      key.mapChars(toUpperAscii);
      command.mapChars(toLowerAscii);
      boundKeys().put(key, new String(command));
      break;
    case -1:
      shell.err->write("function name ").write(command.text()).write(" was invalid.\n");
      break;
    default:
      shell.err->write("key name ").write(key.text()).write(" was invalid.\n");
      break;
  }
  return 0;
}
