/*
 * Walks history from newer to older entries and caches the outcome, keyed by the buffer's change
 * count.
 */
#include "editor/suggestion.h"

#include "base/scan.h"
#include "editor/history.h"

namespace {

// True when a character of `text` begins at byte `at`.
bool beginsCharacter(const String& text, int at) {
  // Steps from the start; landing beyond at means at falls inside a character.
  int i = 0;
  while (i < at) i += characterSize(text.text() + i);
  return i == at;
}

}  // namespace

const String& Suggestion::forLine(const EditBuffer& buffer, const History& history) {
  if (known && madeAt == buffer.changeCount()) return rest;
  String line;
  buffer.copyOut(0, buffer.length, line);
  int from = history.entryCount() - 2;  // the newest is the line being edited
  if (known && line.startsWith(madeFor)) from = firstMatch;
  known = true;
  madeAt = buffer.changeCount();
  madeFor = line;
  rest.release();
  firstMatch = from < 0 ? -1 : history.findPrefix(line, from, -1);
  // An entry equal to the line is passed over, yet firstMatch stays on it as the start for a
  // longer line.
  for (int i = firstMatch; i >= 0; i = history.findPrefix(line, i - 1, -1)) {
    const String& entry = *history.entryAt(i);
    if (entry.length() > line.length() && beginsCharacter(entry, line.length())) {
      rest.assign(entry.text() + line.length());
      break;
    }
  }
  return rest;
}
