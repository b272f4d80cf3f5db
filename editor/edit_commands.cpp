#include "editor/edit_commands.h"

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
  const int expected = textEncoding() == TextEncoding::Utf8 && key < 0x100 ? continuationCount(key) : 0;
  if (expected == 0) return editor.typeKey(key);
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
  return editor.typeCharacter(bytes);
}

}  // namespace

namespace edit {

int insertSelf(int key, LineEditor& editor) {
  storeKey(key, editor);
  return EditContinue;
}

// An Enter that came as the byte LF goes in as LF; a paste is text anyway.
int quote(int, LineEditor& editor) {
  int key = editor.nextKey();
  if (key < 0) return EditEnd;
  if (key == LineEditor::PastedKey) {
    editor.paste(editor.pastedText());
    return EditContinue;
  }
  if (key == '\r' && editor.enterWasLineFeed()) key = '\n';
  return insertSelf(key, editor);
}

int backwardChar(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos > 0) editor.moveCursor(pos - editor.line().unitSizeBefore(pos));
  return EditContinue;
}

// At the end of the line it takes the suggestion offered there.
int forwardChar(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos < editor.line().length) editor.moveCursor(pos + editor.line().unitSize(pos));
  else editor.acceptSuggestion();
  return EditContinue;
}

int beginningOfLine(int, LineEditor& editor) {
  editor.moveCursor(0);
  return EditContinue;
}

// At the end of the line it takes the suggestion offered there.
int endOfLine(int, LineEditor& editor) {
  if (editor.cursor() < editor.line().length || !editor.acceptSuggestion())
    editor.moveCursor(editor.line().length);
  return EditContinue;
}

int backwardWord(int, LineEditor& editor) {
  const int start = previousWordStart(editor.line(), editor.cursor());
  if (start < editor.cursor()) editor.moveCursor(start);
  return EditContinue;
}

// At the end of the line it stays put (End would bring the blank column
// behind the line into view).
int forwardWord(int, LineEditor& editor) {
  const int next = nextWordStart(editor.line(), editor.cursor());
  if (next > editor.cursor()) editor.moveCursor(next);
  return EditContinue;
}

int deleteChar(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos < editor.line().length) editor.removeText(pos, pos + editor.line().unitSize(pos));
  return EditContinue;
}

int backwardDeleteChar(int key, LineEditor& editor) {
  if (editor.cursor() == 0) return EditContinue;
  backwardChar(key, editor);
  return deleteChar(key, editor);
}

int eraseOrList(int key, LineEditor& editor) {
  if (editor.cursor() == editor.line().length) return possibleCompletions(key, editor);
  return deleteChar(key, editor);
}

int eraseListOrBye(int key, LineEditor& editor) {
  if (editor.line().length == 0) return bye(key, editor);
  return eraseOrList(key, editor);
}

int killLine(int, LineEditor& editor) {
  editor.killToYank(editor.cursor(), editor.line().length);
  editor.removeText(editor.cursor(), editor.line().length);
  return EditContinue;
}

int killToBeginning(int, LineEditor& editor) {
  editor.killToYank(0, editor.cursor());
  editor.removeText(0, editor.cursor());
  return EditContinue;
}

// The word goes with the white space between it and the cursor.
int unixWordRubout(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos == 0) return EditContinue;
  const int start = previousWordStart(editor.line(), pos);
  editor.killToYank(start, pos);
  editor.removeText(start, pos);
  return EditContinue;
}

int killWholeLine(int, LineEditor& editor) {
  editor.dropHeldLines();
  editor.removeText(0, editor.line().length);
  return EditContinue;
}

int yank(int, LineEditor& editor) {
  editor.insertAtCursor(String(yankBuffer));
  return EditContinue;
}

// The two units change places and the cursor ends behind both.
int swapChar(int key, LineEditor& editor) {
  if (editor.cursor() == 0 || fewerThanTwoUnits(editor.line())) return EditContinue;
  if (editor.cursor() == editor.line().length) backwardChar(key, editor);
  backwardChar(key, editor);
  editor.moveCursor(editor.transposeAtCursor());
  return EditContinue;
}

int clearScreen(int, LineEditor& editor) {
  editor.clearScreen();
  editor.redrawLine();
  return EditContinue;
}

int acceptLine(int, LineEditor&) { return EditAccept; }

// The shell receives an empty line; the screen keeps what was typed.
int abort(int, LineEditor& editor) {
  editor.dropHeldLines();
  editor.discardLine();
  return EditAccept;
}

int bye(int, LineEditor&) { return EditEnd; }

int none(int, LineEditor&) { return EditContinue; }

int undo(int, LineEditor& editor) {
  editor.undo();
  return EditContinue;
}

int acceptSuggestion(int, LineEditor& editor) {
  editor.acceptSuggestion();
  return EditContinue;
}

}  // namespace edit
