// "!" designators: an event names a history entry, a selector picks words
// of it. A designator that names no entry or no word fails the line: the
// text around it was written for the words it was to bring.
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

// How the event after a "!" was read.
enum class Event {
  Found,     // its text is in `event`
  NoLine,    // an index or the previous line, and there is no such entry
  Reported,  // a search that found nothing: the message is in `out`
};

// The history entry at `index` into `event`.
Event entry(const History& history, int index, String& event) {
  return history.copyEntry(index, event) == 0 ? Event::Found : Event::NoLine;
}

// Reads the event named after a "!".
Event readEvent(const History& history, const char*& cursor, String& event, String& out) {
  const int previous = -2;
  char c = *cursor;
  if (c == '!' || c == '$' || c == '*' || c == ':' || c == '^') {
    if (c == '!') ++cursor;
    return entry(history, previous, event);
  }
  if (isDecimalDigit(c)) return entry(history, readNumber(cursor), event);
  if (c == '-' && isDecimalDigit(cursor[1])) {
    int back = readNumber(++cursor);
    return back < INT_MAX ? entry(history, -(back + 1), event) : Event::NoLine;
  }
  if (c == '?') {
    const char* start = ++cursor;
    while (*cursor && *cursor != '?') cursor += characterSize(cursor);
    String text(start, static_cast<int>(cursor - start));
    if (*cursor == '?') ++cursor;
    if (history.searchSubstring(text.text(), event) == 0) return Event::Found;
    notFound(out, "!?", text);
    return Event::Reported;
  }
  String word;
  readTargetWord(cursor, word);
  // "!" before white space (or a redirection sign) names the previous line.
  if (word.empty()) return entry(history, previous, event);
  if (history.searchPrefix(word.text(), event) == 0) return Event::Found;
  notFound(out, "!", word);
  return Event::Reported;
}

enum class Selection {
  Picked,
  NoWord,       // a word the event does not have
  NotSelector,  // after a ":" (or a range "n-m", which is not read)
};

// Appends the words of the event that the selector at the cursor picks and
// moves past the selector.
Selection appendSelection(const String& event, const char*& cursor, String& out) {
  Vector words;
  words.splitWords(event);
  bool colon = *cursor == ':';
  if (colon) ++cursor;
  char c = *cursor;
  int index = -1;
  if (c == '^') {
    ++cursor;
    index = 1;
  } else if (c == '$') {
    ++cursor;
    index = words.count() - 1;
  } else if (c == '*') {
    ++cursor;
    for (int i = 1; i < words.count(); ++i) out.append(*words.stringAt(i)).append(' ');
    return Selection::Picked;
  } else if (isDecimalDigit(c)) {
    index = readNumber(cursor);
    if (*cursor == '-') {
      for (++cursor; isDecimalDigit(*cursor) || *cursor == '$'; ++cursor) {
      }
      return Selection::NotSelector;
    }
  } else if (colon) {
    if (*cursor) cursor += characterSize(cursor);
    return Selection::NotSelector;
  } else {
    out.append(event);
    return Selection::Picked;
  }
  if (index < 0 || index >= words.count()) return Selection::NoWord;
  out.append(*words.stringAt(index));
  return Selection::Picked;
}

// Replaces `out` with the message for the designator from `start` to `end`.
int fail(String& out, const char* start, const char* end, const char* reason) {
  out.release();
  out.append(start, static_cast<int>(end - start)).append(": ").append(reason).append(".\n");
  return -1;
}

// Expands the designator whose "!" is at `cursor` (a byte follows it),
// moving past it: 0, or -1 with the message in `out`.
int expandDesignator(const History& history, const char*& cursor, String& out) {
  const char* start = cursor++;
  String event;
  Event named = readEvent(history, cursor, event, out);
  if (named == Event::Reported) return -1;
  const char* eventEnd = cursor;
  Selection picked = appendSelection(event, cursor, out);
  // The message names the designator as written, up to a selector that
  // cannot be read.
  if (named == Event::NoLine) {
    return fail(out, start, picked == Selection::NotSelector ? eventEnd : cursor, "event not found");
  }
  return picked == Selection::Picked ? 0 : fail(out, start, cursor, "bad word specifier");
}

}  // namespace

int expandHistory(const History& history, const String& line, String& out) {
  for (Scanner scan(line.text(), false); !scan.atEnd();) {
    const char* cursor = scan.position();
    if (*cursor != '!' || !scan.quotes().outside()) {
      out.append(cursor, scan.size());
      scan.next();
      continue;
    }
    if (cursor[1] == '\0') break;
    if (expandDesignator(history, cursor, out) != 0) return -1;
    scan.skip(static_cast<int>(cursor - scan.position()));
  }
  return 0;
}
