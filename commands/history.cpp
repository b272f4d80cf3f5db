// history [N]: the last N entries of the history with their indexes.
#include <cstdlib>
#include <string>

#include "commands/builtins.h"
#include "editor/history.h"

namespace {

const int DefaultCount = 10;

// N from the argument text: a number that starts it, else the default.
int countToList(const String& args) {
  if (!isDecimalDigit(args[0])) return DefaultCount;
  long n = std::strtol(args.text(), nullptr, 10);
  return n > 0 && n <= 0x7FFFFFFF ? static_cast<int>(n) : DefaultCount;
}

// A control byte shows as "^" and a letter; every other byte as it is.
void writeVisible(Writer& out, const String& entry) {
  for (int i = 0; i < entry.length(); ++i) {
    unsigned char c = static_cast<unsigned char>(entry[i]);
    if (c < 0x20) {
      out.put('^').put(static_cast<char>(c + 0x40));
    } else {
      out.put(static_cast<char>(c));
    }
  }
}

}  // namespace

int builtinHistory(Shell& shell, const String& args) {
  History* history = shell.history();
  if (history == nullptr) return 0;
  int count = history->entryCount();
  int n = countToList(args);
  // Indexes past 32767 are written in full: "!n" must be able to use them.
  for (int i = count > n ? count - n : 0; i < count; ++i) {
    shell.out->write(std::to_string(i).c_str()).write(" : ");
    writeVisible(*shell.out, *history->entryAt(i));
    shell.out->put('\n');
  }
  return 0;
}
