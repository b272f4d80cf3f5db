#include "editor/edit_commands.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

namespace edit {

int insertSelf(int key, LineEditor& editor) {
  EditBuffer& buffer = editor.buffer;
  int stored = buffer.insertKey(key, editor.pos);
  if (stored == 0) return EditContinue;
  int old = editor.pos;
  editor.pos += stored;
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
  int key = editor.getKey();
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
  editor.redrawTail(editor.buffer.deleteAt(editor.pos));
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
  int removed = editor.pos;
  editor.moveLeft(editor.cursorColumn());
  editor.killToYank(0, removed);
  editor.buffer.removeRange(0, removed);
  editor.pos = 0;
  editor.left = 0;
  editor.redrawTail(removed);
  return EditContinue;
}

int unixWordRubout(int, LineEditor& editor) {
  if (editor.pos == 0) return EditContinue;
  EditBuffer& buffer = editor.buffer;
  int start = previousWordStart(buffer, editor.pos);
  int removed = editor.pos - start;
  if (editor.left < start) {
    editor.moveLeft(buffer.columns(start, editor.pos));
  } else {
    editor.moveLeft(editor.cursorColumn());
    editor.left = start;
  }
  editor.killToYank(start, editor.pos);
  buffer.removeRange(start, removed);
  editor.pos = start;
  editor.redrawTail(removed);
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
  int at = editor.pos;
  int size = buffer.unitSize(at);
  char bytes[2];
  unsigned char kinds[2];
  std::memcpy(bytes, buffer.chars + at, size);
  std::memcpy(kinds, buffer.cellKinds + at, size);
  buffer.removeRange(at, size);
  // The removal left room for the unit, so it goes back in without growing.
  int behind = at + buffer.unitSize(at);
  buffer.makeRoom(behind, size);
  std::memcpy(buffer.chars + behind, bytes, size);
  std::memcpy(buffer.cellKinds + behind, kinds, size);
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
