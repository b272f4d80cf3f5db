// Recalling history entries into the line, and the search that offers the
// rest of a matching line or word at the cursor.
#include <cstring>

#include "base/name_tables.h"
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
  History& history = *editor.history;
  int count = history.entryCount();
  if (count == 0) return;
  // The line being edited is kept, to come back to.
  if (editor.historyCursor == count - 1) history.setEntry(-1, wholeLine(editor));
  int cursor = editor.historyCursor + direction;
  if (cursor < 0) cursor = count - 1;
  if (cursor >= count) cursor = 0;
  editor.historyCursor = cursor;
  String entry;
  history.copyEntry(cursor, entry);
  editor.replaceLine(entry);
}

// The commands that recall by prefix: the two searches always, the plain
// recall while "prefixrecall" is set.
bool recallsByPrefix(EditCommand command) {
  if (command == edit::historySearchBackward || command == edit::historySearchForward) return true;
  return (command == edit::previousHistory || command == edit::nextHistory) && optionSet("prefixrecall");
}

// Recalls the nearest entry towards older (-1) or newer (+1) entries that
// begins with the prefix and differs from the line shown, so that every
// key shows another line; the cursor goes to its end. The prefix is the
// text before the cursor when the first of a run of these keys came, kept
// while they follow one another. Past the newest match comes the line
// being edited; past the oldest nothing happens.
void recallByPrefix(LineEditor& editor, int direction) {
  History& history = *editor.history;
  const int count = history.entryCount();
  if (count == 0) return;
  if (editor.lastKey == 0 || !recallsByPrefix(commandFor(editor.lastKey)))
    editor.line().copyOut(0, editor.cursor(), editor.recallPrefix);
  const String shown = wholeLine(editor);
  if (editor.historyCursor == count - 1) history.setEntry(-1, shown);
  int found = -1;
  for (int i = history.findPrefix(editor.recallPrefix, editor.historyCursor + direction, direction);
       i >= 0 && i < count - 1; i = history.findPrefix(editor.recallPrefix, i + direction, direction)) {
    if (*history.entryAt(i) != shown) {
      found = i;
      break;
    }
  }
  if (found < 0 && direction > 0 && editor.historyCursor != count - 1) found = count - 1;
  if (found < 0) return;
  editor.historyCursor = found;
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
int vzSearch(int key, LineEditor& editor) {
  if (editor.history->entryCount() == 0) return EditContinue;
  String word;
  int start = 0, count = 0;
  editor.wordBeforeCursor(word, start, count);
  bool byWords = start != 0;
  HistorySearch search(*editor.history, byWords ? word : wholeLine(editor), byWords);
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
    return dispatchKey(next, editor);
  }
}

}  // namespace

namespace edit {

int previousHistory(int, LineEditor& editor) {
  if (optionSet("prefixrecall")) recallByPrefix(editor, -1);
  else stepHistory(editor, -1);
  return EditContinue;
}

int nextHistory(int, LineEditor& editor) {
  if (optionSet("prefixrecall")) recallByPrefix(editor, 1);
  else stepHistory(editor, 1);
  return EditContinue;
}

int historySearchBackward(int, LineEditor& editor) {
  recallByPrefix(editor, -1);
  return EditContinue;
}

int historySearchForward(int, LineEditor& editor) {
  recallByPrefix(editor, 1);
  return EditContinue;
}

int vzPreviousHistory(int key, LineEditor& editor) { return vzSearch(key, editor); }
int vzNextHistory(int key, LineEditor& editor) { return vzSearch(key, editor); }

}  // namespace edit
