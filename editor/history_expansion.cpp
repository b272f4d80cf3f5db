// "!" designators: an event names a history entry, a selector picks words
// of it.
#include <climits>

#include "base/programs.h"
#include "base/scan.h"
#include "editor/history.h"

namespace {

// Reads a decimal number at the cursor; a number too large for an int
// stays at INT_MAX, which names no entry.
int readNumber(const char*& cursor) {
  int n = 0;
  for (; isDecimalDigit(*cursor); ++cursor) {
    int digit = *cursor - '0';
    n = n > (INT_MAX - digit) / 10 ? INT_MAX : n * 10 + digit;
  }
  return n;
}

void notFound(String& out, const char* designator, const String& text) {
  out.release();
  out.append(designator).append(text).append(": event not found.\n");
}

// The event named after a "!": 0 with its text in `event` (empty when the
// index names no entry), or -1 with the message in `out`.
int readEvent(const History& history, const char*& cursor, String& event, String& out) {
  const int previous = -2;
  char c = *cursor;
  if (c == '!' || c == '$' || c == '*' || c == ':' || c == '^') {
    if (c == '!') ++cursor;
    history.copyEntry(previous, event);
    return 0;
  }
  if (isDecimalDigit(c)) {
    history.copyEntry(readNumber(cursor), event);
    return 0;
  }
  if (c == '-' && isDecimalDigit(cursor[1])) {
    int back = readNumber(++cursor);
    if (back < INT_MAX) history.copyEntry(-(back + 1), event);
    return 0;
  }
  if (c == '?') {
    const char* start = ++cursor;
    while (*cursor && *cursor != '?') cursor += characterSize(cursor);
    String text(start, static_cast<int>(cursor - start));
    if (*cursor == '?') ++cursor;
    if (history.searchSubstring(text.text(), event) == 0) return 0;
    notFound(out, "!?", text);
    return -1;
  }
  String word;
  readTargetWord(cursor, word);
  // "!" before white space (or a redirection sign) names the previous line.
  if (word.empty()) {
    history.copyEntry(previous, event);
    return 0;
  }
  if (history.searchPrefix(word.text(), event) == 0) return 0;
  notFound(out, "!", word);
  return -1;
}

// Appends the words of the event the selector at the cursor picks.
void appendSelection(const String& event, const char*& cursor, String& out) {
  Vector words;
  words.splitWords(event);
  if (*cursor == ':') ++cursor;
  char c = *cursor;
  if (c == '^') {
    ++cursor;
    if (words.count() > 1) out.append(*words.stringAt(1));
  } else if (c == '$') {
    ++cursor;
    if (words.count() > 0) out.append(*words.stringAt(words.count() - 1));
  } else if (c == '*') {
    ++cursor;
    for (int i = 1; i < words.count(); ++i) out.append(*words.stringAt(i)).append(' ');
  } else if (isDecimalDigit(c)) {
    int index = readNumber(cursor);
    if (index < words.count()) out.append(*words.stringAt(index));
  } else {
    out.append(event);
  }
}

}  // namespace

int expandHistory(const History& history, const String& line, String& out) {
  QuoteState quotes;
  for (const char* cursor = line.text(); *cursor;) {
    bool outside = quotes.outside();
    quotes.pass(*cursor);
    if (*cursor != '!' || !outside) {
      int size = characterSize(cursor);
      out.append(cursor, size);
      cursor += size;
      continue;
    }
    if (*++cursor == '\0') break;
    String event;
    if (readEvent(history, cursor, event, out) != 0) return -1;
    appendSelection(event, cursor, out);
  }
  return 0;
}
