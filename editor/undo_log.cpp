/*
 * Keeps replaced text as a stack: taken copies it before the edit, keep pushes or merges it, undo
 * pops it.
 */
#include "editor/undo_log.h"

void UndoLog::clear() {
  changes.clear();
  keysRun = 0;
  cursorAtKey = 0;
}

UndoLog::Change UndoLog::taken(const EditBuffer& buffer, int at, int count, bool typing) const {
  return Change{at,
                0,
                std::string(buffer.chars + at, static_cast<size_t>(count)),
                std::string(reinterpret_cast<const char*>(buffer.cellKinds) + at, static_cast<size_t>(count)),
                cursorAtKey,
                typing,
                keysRun};
}

// A typed character that follows the one typed by the key before, where
// that one ended, joins its run.
void UndoLog::keep(Change change, int inserted) {
  change.inserted = inserted;
  if (change.typing && !changes.empty()) {
    Change& last = changes.back();
    // A key in between ends the run: typed by key 5 and then key 7, 5 is below 6 and a new change
    // starts.
    if (last.typing && last.key >= keysRun - 1 && last.at + last.inserted == change.at) {
      // The cursor stays that of the run's first key, so undo returns there.
      last.inserted += change.inserted;
      last.key = keysRun;
      return;
    }
  }
  changes.push_back(std::move(change));
}

int UndoLog::undo(EditBuffer& buffer) {
  if (changes.empty()) return -1;
  const Change change = std::move(changes.back());
  changes.pop_back();
  if (buffer.restoreBytes(change.at, change.inserted, change.bytes, change.kinds) != 0) return -1;
  return change.cursor;
}
