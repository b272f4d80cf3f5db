#include "editor/edit_commands.h"

#include <algorithm>

#include "editor/line_editor.h"

namespace {

// A one-byte unit that is white space; the bytes of a two-byte unit never
// are.
bool spaceAt(const EditBuffer& buffer, int i) {
  return buffer.unitSize(i) == 1 && isWhiteSpace(static_cast<unsigned char>(buffer.chars[i]));
}

// The start of the last word that begins before `pos`, 0 when none does.
int previousWordStart(const EditBuffer& buffer, int pos) {
  int i = pos;
  while (i > 0 && spaceAt(buffer, i - buffer.unitSizeBefore(i))) i -= buffer.unitSizeBefore(i);
  while (i > 0 && !spaceAt(buffer, i - buffer.unitSizeBefore(i))) i -= buffer.unitSizeBefore(i);
  return i;
}

// Behind the word at `pos` and the white space after it.
int nextWordStart(const EditBuffer& buffer, int pos) {
  int i = pos;
  while (i < buffer.length && !spaceAt(buffer, i)) i += buffer.unitSize(i);
  while (i < buffer.length && spaceAt(buffer, i)) ++i;
  return i;
}

bool fewerThanTwoUnits(const EditBuffer& buffer) {
  return buffer.length == 0 || buffer.unitSize(0) == buffer.length;
}

// Bytes that follow a UTF-8 lead byte: 1 to 3, 0 for a byte that leads
// nothing.
int continuationCount(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Stores a key at the cursor; returns the bytes stored. In UTF-8 the bytes
// of one character arrive as keys of their own: a lead byte takes the
// continuation bytes that follow it, so the character goes in whole, and
// the first key that does not continue it is held for the next command.
// What arrived of a character cut short goes in as it is.
int storeKey(int key, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  const int expected = textEncoding() == TextEncoding::Utf8 && key < 0x100 ? continuationCount(key) : 0;
  if (expected == 0) return buffer.insertKey(key, editor.pos);
  char bytes[5] = {static_cast<char>(key)};
  int count = 1;
  while (count <= expected) {
    const int next = editor.nextKey();
    if (next < 0x80 || next > 0xBF) {
      editor.holdKey(next);
      break;
    }
    bytes[count++] = static_cast<char>(next);
  }
  bytes[count] = '\0';
  return buffer.insertText(bytes, editor.pos);
}

}  // namespace

namespace edit {

int insertSelf(int key, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  const int column = editor.cursorColumn();
  int stored = storeKey(key, editor);
  if (stored == 0) return EditContinue;
  int old = editor.pos;
  editor.pos += stored;
  if (buffer.rejoined()) {
    editor.repaint(column);
    return EditContinue;
  }
  int end = editor.pos + buffer.unitSize(editor.pos);
  if (buffer.columns(editor.left, end) > editor.width) {
    editor.moveLeft(buffer.columns(editor.left, old));
    editor.left = buffer.retreatColumns(end, editor.width);
    editor.drawRange(editor.left, end);
    editor.moveLeft(buffer.columns(editor.pos, end));
  } else {
    editor.drawRange(old, editor.pos);
  }
  editor.redrawTail(0);
  return EditContinue;
}

int quote(int, LineEditor& editor) {
  int key = editor.nextKey();
  if (key < 0) return EditEnd;
  return insertSelf(key, editor);
}

int backwardChar(int, LineEditor& editor) {
  if (editor.pos > 0) editor.moveLeftBy(editor.buffer.unitSizeBefore(editor.pos));
  return EditContinue;
}

int forwardChar(int, LineEditor& editor) {
  if (editor.pos < editor.buffer.length) editor.moveRightBy(editor.buffer.unitSize(editor.pos));
  return EditContinue;
}

int beginningOfLine(int, LineEditor& editor) {
  editor.moveLeft(editor.cursorColumn());
  editor.left = 0;
  editor.pos = 0;
  editor.redrawTail(0);
  return EditContinue;
}

int endOfLine(int, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  if (buffer.columns(editor.left, buffer.length) + 1 < editor.width) {
    editor.drawRange(editor.pos, buffer.length);
  } else {
    editor.moveLeft(editor.cursorColumn());
    editor.left = buffer.retreatColumns(buffer.length + 1, editor.width);
    editor.drawRange(editor.left, buffer.length);
    editor.putChar(' ');
    editor.moveLeft(1);
  }
  editor.pos = buffer.length;
  return EditContinue;
}

int backwardWord(int, LineEditor& editor) {
  int start = previousWordStart(editor.buffer, editor.pos);
  if (editor.pos > start) editor.moveLeftBy(editor.pos - start);
  return EditContinue;
}

int forwardWord(int, LineEditor& editor) {
  int next = nextWordStart(editor.buffer, editor.pos);
  if (next > editor.pos) editor.moveRightBy(next - editor.pos);
  return EditContinue;
}

int deleteChar(int, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  const int column = editor.cursorColumn();
  const int removed = buffer.columns(editor.pos, editor.pos + buffer.unitSize(editor.pos));
  if (buffer.deleteAt(editor.pos) == 0) {
    editor.redrawTail(0);
  } else if (buffer.rejoined()) {
    editor.repaint(column);
  } else {
    editor.redrawTail(removed);
  }
  return EditContinue;
}

int backwardDeleteChar(int key, LineEditor& editor) {
  if (editor.pos == 0) return EditContinue;
  backwardChar(key, editor);
  return deleteChar(key, editor);
}

int eraseOrList(int key, LineEditor& editor) {
  if (editor.pos == editor.buffer.length) return possibleCompletions(key, editor);
  return deleteChar(key, editor);
}

int eraseListOrBye(int key, LineEditor& editor) {
  if (editor.buffer.length == 0) return bye(key, editor);
  return eraseOrList(key, editor);
}

int killLine(int, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  editor.killToYank(editor.pos, buffer.length);
  int end = std::min(editor.windowEnd(), buffer.length);
  editor.moveLeft(editor.drawSpaces(buffer.columns(editor.pos, end)));
  buffer.truncate(editor.pos);
  return EditContinue;
}

int killToBeginning(int, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  int removed = editor.pos;
  int removedColumns = buffer.columns(0, removed);
  editor.moveLeft(editor.cursorColumn());
  editor.killToYank(0, removed);
  buffer.removeRange(0, removed);
  editor.pos = 0;
  editor.left = 0;
  if (buffer.rejoined()) editor.repaint(0);
  else editor.redrawTail(removedColumns);
  return EditContinue;
}

int unixWordRubout(int, LineEditor& editor) {
  if (editor.pos == 0) return EditContinue;
  EditBuffer& buffer = editor.buffer;
  int start = previousWordStart(buffer, editor.pos);
  int removed = editor.pos - start;
  int removedColumns = buffer.columns(start, editor.pos);
  if (editor.left < start) {
    editor.moveLeft(removedColumns);
  } else {
    editor.moveLeft(editor.cursorColumn());
    editor.left = start;
  }
  const int column = buffer.columns(editor.left, start);
  editor.killToYank(start, editor.pos);
  buffer.removeRange(start, removed);
  editor.pos = start;
  if (buffer.rejoined()) editor.repaint(column);
  else editor.redrawTail(removedColumns);
  return EditContinue;
}

int killWholeLine(int, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  int end = std::min(editor.windowEnd(), buffer.length);
  editor.drawSpaces(buffer.columns(editor.pos, end));
  editor.moveLeft(buffer.columns(editor.left, end));
  editor.moveLeft(editor.drawSpaces(editor.cursorColumn()));
  editor.pos = 0;
  editor.left = 0;
  buffer.truncate(0);
  return EditContinue;
}

int yank(int, LineEditor& editor) {
  editor.insertAtCursor(String(yankBuffer));
  return EditContinue;
}

int swapChar(int key, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  if (editor.pos == 0 || fewerThanTwoUnits(buffer)) return EditContinue;
  if (editor.pos == buffer.length) backwardChar(key, editor);
  backwardChar(key, editor);
  const int column = editor.cursorColumn();
  const int behind = buffer.transposeUnits(editor.pos);
  if (buffer.rejoined()) {
    editor.pos = behind;
    editor.repaint(column);
    return EditContinue;
  }
  editor.redrawTail(0);
  forwardChar(key, editor);
  forwardChar(key, editor);
  return EditContinue;
}

int clearScreen(int, LineEditor& editor) {
  editor.clearScreen();
  editor.redrawLine();
  return EditContinue;
}

int acceptLine(int, LineEditor&) { return EditAccept; }

int abort(int, LineEditor& editor) {
  editor.buffer.truncate(0);
  return EditAccept;
}

int bye(int, LineEditor&) { return EditEnd; }

int none(int, LineEditor&) { return EditContinue; }

}  // namespace edit
