// The changes made to one line, to be taken back one by one, newest
// first. An edit runs through `record`, which copies what it is about to
// replace; a run of characters typed one after another, key after key,
// becomes one change.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editor/edit_buffer.h"

class UndoLog {
 public:
  // The log is emptied: undo goes back no further than the line as it
  // stands now.
  void clear();
  // A key begins to run, the cursor at `cursor`; the changes it makes
  // take that cursor back with them.
  void keyBegins(int cursor) {
    ++keysRun;
    cursorAtKey = cursor;
  }

  // Runs `edit`, which replaces the `count` bytes of `buffer` at `at` (a
  // typed character when `typing`), and keeps what it took when the
  // buffer changed; the result of `edit`.
  template <typename Edit>
  int record(EditBuffer& buffer, int at, int count, bool typing, Edit edit) {
    at = std::clamp(at, 0, buffer.length);
    count = std::clamp(count, 0, buffer.length - at);
    Change change = taken(buffer, at, count, typing);
    const int lengthBefore = buffer.length;
    const unsigned before = buffer.changeCount();
    const int result = edit();
    if (buffer.changeCount() != before) keep(std::move(change), count + buffer.length - lengthBefore);
    return result;
  }

  // Puts the newest change back into `buffer`; the cursor the key that
  // made it found, or -1 when there is nothing to take back (or it cannot
  // be put back).
  int undo(EditBuffer& buffer);

 private:
  // One change to take back: the bytes (display form and kinds) that stood
  // at `at` before it, the number of bytes that stand there now, and the
  // cursor when the key that made it came. A run of typed characters grows
  // `inserted` while each follows the one before, key after key.
  struct Change {
    int at;
    int inserted;
    std::string bytes, kinds;
    int cursor;
    bool typing;
    int key;  // the number of the key that made or last grew it
  };
  Change taken(const EditBuffer& buffer, int at, int count, bool typing) const;
  void keep(Change change, int inserted);

  std::vector<Change> changes;
  int keysRun = 0;  // keys of this line run so far
  int cursorAtKey = 0;
};
