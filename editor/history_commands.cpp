// Recalling history entries into the line, and the search that offers the
// rest of a matching line or word at the cursor.
#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/settings.h"
#include "editor/edit_commands.h"
#include "editor/history.h"
#include "editor/keymap.h"
#include "editor/line_editor.h"

namespace {

String wholeLine(const LineEditor& editor) {
  String text;
  editor.line().copyOut(0, editor.line().length, text);
  return text;
}

// Moves the history cursor one entry and shows it; past either end comes
// the other end, so the line being edited sits between the newest and the
// oldest entry.
void stepHistory(LineEditor& editor, int direction) {
  History& history = editor.recall().history();
  int count = history.entryCount();
  if (count == 0) return;
  // The line being edited is kept, to come back to.
  if (editor.recall().entry == count - 1) history.setEntry(-1, wholeLine(editor));
  int cursor = editor.recall().entry + direction;
  if (cursor < 0) cursor = count - 1;
  if (cursor >= count) cursor = 0;
  editor.recall().entry = cursor;
  String entry;
  history.copyEntry(cursor, entry);
  editor.replaceLine(entry);
}

// The commands that recall by prefix: the two searches always, the plain
// recall while "prefixrecall" is set.
bool recallsByPrefix(EditCommand command) {
  if (command == edit::historySearchBackward || command == edit::historySearchForward) return true;
  return (command == edit::previousHistory || command == edit::nextHistory) && settings().isSet("prefixrecall");
}

// Recalls the nearest entry towards older (-1) or newer (+1) entries that
// begins with the prefix and differs from the line shown, so that every
// key shows another line; the cursor goes to its end. The prefix is the
// text before the cursor when the first of a run of these keys came, kept
// while they follow one another. Past the newest match comes the line
// being edited; past the oldest nothing happens.
void recallByPrefix(LineEditor& editor, int direction) {
  History& history = editor.recall().history();
  const int count = history.entryCount();
  if (count == 0) return;
  if (editor.lastKey == 0 || !recallsByPrefix(commandFor(editor.lastKey)))
    editor.line().copyOut(0, editor.cursor(), editor.recall().prefix);
  const String shown = wholeLine(editor);
  if (editor.recall().entry == count - 1) history.setEntry(-1, shown);
  int found = -1;
  for (int i = history.findPrefix(editor.recall().prefix, editor.recall().entry + direction, direction);
       i >= 0 && i < count - 1; i = history.findPrefix(editor.recall().prefix, i + direction, direction)) {
    if (*history.entryAt(i) != shown) {
      found = i;
      break;
    }
  }
  if (found < 0 && direction > 0 && editor.recall().entry != count - 1) found = count - 1;
  if (found < 0) return;
  editor.recall().entry = found;
  editor.replaceLine(*history.entryAt(found));
}

// Where a search through the history stands: on an entry (line search) or
// on a word of an entry (word search), and the text found there.
class HistorySearch {
 public:
  // Starts at the line being edited, before its word 1.
  HistorySearch(const History& h, const String& p, bool byWords)
      : history(h), prefix(p), words(byWords), entry(h.entryCount() - 1) {
    loadWords();
  }

  // The next match towards older entries (back) or newer ones; false when
  // the walk runs past the first or last entry.
  bool step(bool back) { return words ? stepWord(back) : stepLine(back); }

  // The part of the match that follows the prefix.
  String rest() const { return String(found.text() + prefix.length()); }

 private:
  bool stepLine(bool back) {
    int count = history.entryCount();
    for (int i = back ? entry - 1 : entry + 1; i >= 0 && i < count; i += back ? -1 : 1) {
      if (history.entryAt(i)->startsWith(prefix)) {
        entry = i;
        found = *history.entryAt(i);
        return true;
      }
    }
    return false;
  }

  // Word 0, the command, is never a candidate.
  bool stepWord(bool back) {
    for (;;) {
      word += back ? 1 : -1;
      if (word < 1 || word >= entryWords.count()) {
        entry += back ? -1 : 1;
        if (entry < 0 || entry >= history.entryCount()) return false;
        loadWords();
        word = back ? 1 : entryWords.count() - 1;
        if (word < 1 || word >= entryWords.count()) {
          word = back ? entryWords.count() : 0;  // go on to the next entry
          continue;
        }
      }
      if (entryWords.stringAt(word)->startsWith(prefix)) {
        found = *entryWords.stringAt(word);
        return true;
      }
    }
  }

  // Words are substrings of their entry, so an entry without the prefix
  // anywhere offers none and is not cut up.
  void loadWords() {
    entryWords.clear();
    word = 0;
    const String* text = history.entryAt(entry);
    if (words && text != nullptr && std::strstr(text->text(), prefix.text()) != nullptr)
      entryWords.splitWords(*text);
  }

  const History& history;
  String prefix;
  bool words;
  int entry;
  int word = 0;
  Vector entryWords;
  String found;
};

// The search of both vz command pairs: the key that started it chooses the
// first step's direction, and every later key bound to one of the two
// commands steps again; any other key takes the offered text and then does
// what it is bound to.
EditResult vzSearch(int key, LineEditor& editor) {
  if (editor.recall().history().entryCount() == 0) return EditContinue;
  String word;
  int start = 0, count = 0;
  editor.wordBeforeCursor(word, start, count);
  bool byWords = start != 0;
  HistorySearch search(editor.recall().history(), byWords ? word : wholeLine(editor), byWords);
  if (!search.step(commandFor(key) == edit::vzPreviousHistory)) return EditContinue;
  for (;;) {
    String rest = search.rest();
    editor.showTemp(rest);
    int next = editor.nextKey();
    EditCommand command = next >= 0 ? commandFor(next) : nullptr;
    if (command == edit::vzPreviousHistory || command == edit::vzNextHistory) {
      if (search.step(command == edit::vzPreviousHistory)) continue;
      editor.hideTemp();
      return EditContinue;
    }
    editor.hideTemp();
    if (next < 0) return EditEnd;
    editor.insertAtCursor(rest);
    return editor.runKey(next);
  }
}

// ---- The last word of an earlier line -----------------------------------------

// What the last yank-last-arg put in: its bytes at the cursor's left and
// the entry it came from. Read only when the key before was yank-last-arg
// too, so it always belongs to the line being edited.
struct LastArgument {
  int entry = 0;
  int bytes = 0;
};
LastArgument lastArgument;

// The last word of entry i (as splitWords cuts the line); false when the
// line has no word.
bool lastWordOf(const History& history, int i, String& word) {
  const String* entry = history.entryAt(i);
  if (entry == nullptr) return false;
  WordWalk words(*entry);
  const char* start = nullptr;
  const char* found = nullptr;
  int length = 0, foundLength = 0;
  while (words.next(start, length)) {
    found = start;
    foundLength = length;
  }
  if (found == nullptr || foundLength == 0) return false;
  word.assign(found, foundLength);
  return true;
}

// ---- The incremental search -----------------------------------------------------

// The search through the history as the text typed grows: each entry that
// holds the text, from the newest back (or, after forward-search-history,
// forward), shown in the line as (search) 'text': entry, the cursor on the
// text found. The line being edited is where the search starts; it is not
// searched itself.
class IncrementalSearch {
 public:
  IncrementalSearch(LineEditor& e, bool back)
      : editor(e), history(e.recall().history()), edited(history.entryCount() - 1), backward(back) {
    editor.line().copyOut(0, editor.line().length, original);
    at.entry = std::min(editor.recall().entry, edited);
    String typed;
    at.offset = at.entry == edited ? editor.line().copyOut(0, editor.cursor(), typed) : 0;
  }

  EditResult run();

 private:
  struct Place {
    int entry = 0;
    int offset = 0;  // where the text stands in the entry
    int textLength = 0;
    bool failed = false;
  };

  const String& shownText() const { return at.entry == edited ? original : *history.entryAt(at.entry); }
  void show();
  // The nearest entry that holds the text, from `from` on in the
  // direction of the search; the place stays (marked failed) when none does.
  void findFrom(int from);
  void step(bool back);
  void addCharacter(int key);
  void takeMatch();
  // Ends the search: the line shows again, and the text is kept for the
  // next search.
  EditResult give(EditResult result);

  LineEditor& editor;
  History& history;
  const int edited;
  bool backward;
  String original;
  String text;
  Place at;
  std::vector<Place> before;  // what Backspace goes back to
};

// The text a search looked for last, for a search key pressed on no text.
String lastSearchText;

// The keys that end a search whatever they are bound to.
enum : int { CtrlC = 0x03, CtrlG = 0x07, EscapeKey = 0x1B };

void IncrementalSearch::show() {
  String shown(at.failed ? "(failed search) '" : "(search) '");
  shown.append(text).append("': ");
  const int start = shown.length();
  shown.append(shownText());
  editor.showInstead(shown, start + at.offset);
}

void IncrementalSearch::findFrom(int from) {
  int offset = 0;
  const int found = from < edited ? history.findText(text, from, backward ? -1 : 1, offset) : -1;
  if (found < 0 || found >= edited) {
    at.failed = true;
    return;
  }
  at.entry = found;
  at.offset = offset;
  at.failed = false;
}

// Again: the next entry on that holds the text.
void IncrementalSearch::step(bool back) {
  if (text.empty()) {
    if (lastSearchText.empty()) return;
    before.push_back(at);
    text = lastSearchText;
    at.textLength = text.length();
  } else {
    before.push_back(at);
  }
  backward = back;
  findFrom(at.entry == edited && back ? edited - 1 : at.entry + (back ? -1 : 1));
}

// A longer text is found, if at all, no nearer than where the shorter one
// was: the search goes on from the entry shown, which may hold it too. A
// text that failed fails longer.
void IncrementalSearch::addCharacter(int key) {
  char bytes[CharacterKeyBytes];
  const int size = characterOfKey(key, editor, bytes);
  if (size <= 0) return;
  before.push_back(at);
  text.append(bytes, size);
  at.textLength = text.length();
  if (at.failed) return;
  findFrom(at.entry == edited ? edited - 1 : at.entry);
}

// The entry found becomes the line, the cursor on the text found; the
// line being edited is kept in its entry, as a step through the history
// keeps it.
void IncrementalSearch::takeMatch() {
  give(EditContinue);
  if (at.entry == edited) return;
  if (editor.recall().entry == edited) history.setEntry(-1, original);
  editor.recall().entry = at.entry;
  editor.replaceLine(*history.entryAt(at.entry));
  editor.moveCursor(at.offset);
}

EditResult IncrementalSearch::give(EditResult result) {
  editor.showLine();
  if (!text.empty()) lastSearchText = text;
  return result;
}

// Keys: a character adds to the text, Backspace takes back the last key,
// the search keys step on, Enter runs the entry found, Esc and Ctrl-G give
// the line back as it was, Ctrl-C gives it up as abort does; any other key
// takes the entry into the line and then does what it is bound to.
EditResult IncrementalSearch::run() {
  for (;;) {
    show();
    const int next = editor.nextKey();
    if (next < 0) return give(EditEnd);
    const EditCommand command = commandFor(next);
    if (next == EscapeKey || next == CtrlG) return give(EditContinue);
    if (next == CtrlC || command == edit::abort) {
      give(EditContinue);
      return edit::abort(next, editor);
    }
    if (command == edit::reverseSearchHistory || command == edit::forwardSearchHistory) {
      step(command == edit::reverseSearchHistory);
    } else if (command == edit::backwardDeleteChar) {
      if (!before.empty()) {
        at = before.back();
        before.pop_back();
        text.truncate(at.textLength);
      }
    } else if (isCharacterKey(next)) {
      addCharacter(next);
    } else {
      takeMatch();
      return editor.runKey(next);
    }
  }
}

}  // namespace

namespace edit {

EditResult yankLastArg(int, LineEditor& editor) {
  const History& history = editor.recall().history();
  const bool again = editor.lastKey != 0 && commandFor(editor.lastKey) == edit::yankLastArg;
  int from = again ? lastArgument.entry - 1 : history.entryCount() - 2;
  String word;
  while (from >= 0 && !lastWordOf(history, from, word)) --from;
  if (from < 0) {
    // Nothing older: what the last press put in stays, and so does the
    // place a next press starts from.
    return EditContinue;
  }
  if (again) editor.removeText(editor.cursor() - lastArgument.bytes, editor.cursor());
  lastArgument.entry = from;
  lastArgument.bytes = editor.insertAtCursor(word);
  return EditContinue;
}

EditResult reverseSearchHistory(int, LineEditor& editor) {
  IncrementalSearch search(editor, true);
  return search.run();
}

EditResult forwardSearchHistory(int, LineEditor& editor) {
  IncrementalSearch search(editor, false);
  return search.run();
}

EditResult previousHistory(int, LineEditor& editor) {
  if (settings().isSet("prefixrecall")) recallByPrefix(editor, -1);
  else stepHistory(editor, -1);
  return EditContinue;
}

EditResult nextHistory(int, LineEditor& editor) {
  if (settings().isSet("prefixrecall")) recallByPrefix(editor, 1);
  else stepHistory(editor, 1);
  return EditContinue;
}

EditResult historySearchBackward(int, LineEditor& editor) {
  recallByPrefix(editor, -1);
  return EditContinue;
}

EditResult historySearchForward(int, LineEditor& editor) {
  recallByPrefix(editor, 1);
  return EditContinue;
}

EditResult vzPreviousHistory(int key, LineEditor& editor) { return vzSearch(key, editor); }
EditResult vzNextHistory(int key, LineEditor& editor) { return vzSearch(key, editor); }

}  // namespace edit
