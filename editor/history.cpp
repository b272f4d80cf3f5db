/*
 * Stores the entered lines as heap Strings in the underlying Vector and looks them up by index,
 * substring or prefix. Indexes from callers pass through slotOf, which turns them into a checked
 * slot, while the searches walk slots directly. Lookups hand out copies, except entryAt, whose
 * pointer goes stale once that entry is deleted.
 */
#include "editor/history.h"

#include <cstring>

int History::slotOf(int i) const {
  // With 5 entries, -1 becomes slot 4 and -5 slot 0; -6 becomes -1 and is refused.
  int slot = i < 0 ? count() + i : i;
  return slot >= 0 && slot < count() ? slot : -1;
}

const String* History::entryAt(int i) const {
  int slot = slotOf(i);
  return slot < 0 ? nullptr : stringAt(slot);
}

// A history file may hold many thousand lines.
int History::appendCopy(const String& s) {
  auto* entry = new String(s);
  if (appendAmortized(entry) == 0) return 0;
  delete entry;
  return -1;
}

int History::copyEntry(int i, String& out) const {
  const String* entry = entryAt(i);
  if (entry == nullptr) return -1;
  out = *entry;
  return 0;
}

int History::setEntry(int i, const String& s) {
  int slot = slotOf(i);
  if (slot < 0) return -1;
  *stringAt(slot) = s;
  return 0;
}

void History::dropDuplicate() {
  if (count() >= 2 && *stringAt(count() - 1) == *stringAt(count() - 2)) dropNewest();
}

void History::dropNewest() { delete removeAt(count() - 1); }

int History::loadFrom(Reader& reader) {
  int lines = 0;
  String line;
  while (readLine(reader, line) >= 0) {
    if (appendCopy(line) != 0) break;
    ++lines;
  }
  return lines;
}

int History::searchSubstring(const char* text, String& out) const {
  // With fewer than two entries the start is negative and the loop does not run.
  for (int i = count() - 2; i >= 0; --i) {
    if (std::strstr(stringAt(i)->text(), text) != nullptr) {
      out = *stringAt(i);
      return 0;
    }
  }
  return -1;
}

int History::searchPrefix(const char* text, String& out) const {
  const int found = findPrefix(String(text), count() - 2, -1);
  if (found < 0) return -1;
  out = *stringAt(found);
  return 0;
}

// A direction of 0 would never leave a slot that does not match.
int History::findPrefix(const String& text, int from, int direction) const {
  for (int i = from; i >= 0 && i < count(); i += direction)
    if (stringAt(i)->startsWith(text)) return i;
  return -1;
}
