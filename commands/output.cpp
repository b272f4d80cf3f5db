#include <cerrno>
#include <cstdint>

#include "base/env.h"
#include "commands/builtins.h"
#include "editor/keymap.h"
#include "platform/host.h"
#include "shell/read/terminal_reports.h"

int builtinPrint(Shell& shell, const String& args) {
  shell.out->write(args.text()).put('\n');
  return 0;
}

// The terminal's window title, as cmd.exe's title sets it; nothing goes
// into a file or a pipe.
int builtinTitle(Shell& shell, const String& args) {
  if (shell.out->isTerminal()) shell.out->write(titleSequence(args.text()).text());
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

// ---- set -----------------------------------------------------------------------

namespace {

int indexNoCase(const Vector& items, const String& text) {
  for (int i = 0; i < items.count(); ++i)
    if (items.stringAt(i)->compareNoCase(text) == 0) return i;
  return -1;
}

// Each ";" item of `list`, quotes removed, empty ones skipped, through `use`.
template <class Use>
void forEachItem(const char* list, Use use) {
  String rest(list), item;
  int separator;
  do {
    separator = rest.splitAt(";", item, rest);
    item.mapChars(removeQuote);
    if (!item.empty()) use(item);
  } while (separator != 0);
}

// PATH holds its elements in the host's form, so an item typed in DOS form
// ("C:\BIN") is compared and stored as the host has it ("/BIN"); the items
// of any other variable are taken as they are.
String itemForm(const String& name, const String& item) {
  if (name != "PATH") return item;
  return String(host::toHostPath(item.text()).c_str());
}

// The items of `list` not yet in `items` (ASCII case ignored).
void addNewItems(Vector& items, const String& name, const char* list) {
  if (list == nullptr) return;
  forEachItem(list, [&items, &name](const String& item) {
    String form = itemForm(name, item);
    if (indexNoCase(items, form) < 0) appendText(items, form);
  });
}

// Sets NAME=value, `expected` bytes long when whole: an assignment that
// memory cut short, or that the environment found no room for, is not
// made (a cut value would unset or change the variable) and is said.
void putWhole(Shell& shell, const String& assignment, int expected) {
  if (assignment.length() != expected) {
    reportOutOfMemory(*shell.err);
    return;
  }
  // A name the environment cannot take (empty, say) changes nothing, as
  // it always did; only a lack of room is said.
  errno = 0;
  if (putEnv(assignment.text()) != 0 && errno == ENOMEM) reportOutOfMemory(*shell.err);
}

void putList(Shell& shell, const String& name, const Vector& items) {
  String assignment(name);
  assignment.append('=');
  int expected = name.length() + 1;
  for (int i = 0; i < items.count(); ++i) {
    if (i > 0) assignment.append(';');
    assignment.append(*items.stringAt(i));
    expected += (i > 0 ? 1 : 0) + items.stringAt(i)->length();
  }
  putWhole(shell, assignment, expected);
}

void listEnvironment(Shell& shell) {
  Vector entries;
  environmentStrings(entries);
  for (int i = 0; i < entries.count(); ++i) shell.out->write(entries.stringAt(i)->text()).put('\n');
}

}  // namespace

int builtinSet(Shell& shell, const String& args) {
  if (args.empty()) {
    listEnvironment(shell);
    return 0;
  }
  const int equals = findFirstOf(args.text(), "=");
  if (equals < 0) {
    const char* value = getEnv(args.text());
    shell.out->write(args.text()).put('=').write(value != nullptr ? value : "").put('\n');
    return 0;
  }
  String name(args.text(), equals);
  name.mapChars(toUpperAscii);
  const char* value = args.text() + equals + 1;
  Vector items;
  if (*value == '\0') {
    putEnv(name.append('=').text());
  } else if (name.endsWith("+")) {
    name.eraseLast();
    addNewItems(items, name, value);
    addNewItems(items, name, getEnv(name.text()));
    putList(shell, name, items);
  } else if (name.endsWith("-")) {
    name.eraseLast();
    const char* current = getEnv(name.text());
    if (current == nullptr) return 0;
    addNewItems(items, name, current);
    forEachItem(value, [&items, &name](const String& item) {
      int found = indexNoCase(items, itemForm(name, item));
      if (found >= 0) delete items.removeAt(found);
    });
    putList(shell, name, items);
  } else {
    const int expected = name.length() + 1 + static_cast<int>(std::strlen(value));
    putWhole(shell, name.append('=').append(value), expected);
  }
  return 0;
}

// ---- xptest --------------------------------------------------------------------

// Writes the text back through the character walk: each character's high
// and then low byte, where append(char) leaves out 0x00 and 0xFF. A single
// byte is its own value, sign-extended, a double-byte character lead * 256
// + trail; a longer UTF-8 character gives its bytes in order (none of them
// is 0xFF).
int builtinXptest(Shell& shell, const String& args) {
  String echoed;
  for (const char* p = args.text(); *p; p += characterSize(p)) {
    const int size = characterSize(p);
    if (size > 2) {
      echoed.append(p, size);
      continue;
    }
    const auto lead = static_cast<unsigned char>(p[0]);
    const int16_t character = size == 2
                                  ? static_cast<int16_t>(lead << 8 | static_cast<unsigned char>(p[1]))
                                  : static_cast<int16_t>(static_cast<signed char>(lead));
    echoed.append(static_cast<char>(character >> 8)).append(static_cast<char>(character & 0xFF));
  }
  shell.out->write(echoed.text()).put('\n');
  return 0;
}
