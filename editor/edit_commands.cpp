#include "editor/edit_commands.h"

#include "base/env.h"
#include "base/handles.h"
#include "base/reader.h"
#include "editor/line_editor.h"
#include "platform/host.h"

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

// Behind the next word: the white space at `pos` and the word after it.
int nextWordEnd(const EditBuffer& buffer, int pos) {
  int i = pos;
  while (i < buffer.length && spaceAt(buffer, i)) ++i;
  while (i < buffer.length && !spaceAt(buffer, i)) i += buffer.unitSize(i);
  return i;
}

// The letters from the cursor to the end of the next word change case, and
// the cursor goes behind that word.
void changeWordCase(LineEditor& editor, LetterCase to) {
  const int pos = editor.cursor();
  const int end = nextWordEnd(editor.line(), pos);
  String text;
  editor.line().copyOut(pos, end - pos, text);
  const std::string changed = changeLetterCase(text.text(), text.length(), to);
  int behind = end;
  if (changed != text.text()) {
    const int change = editor.replaceText(pos, end - pos, changed.c_str());
    if (change != EditBuffer::NoRoom) behind += change;
  }
  editor.moveCursor(behind);
}

// A temporary file made for the user alone (empty when none could be
// made), removed when this goes.
class ScratchFile {
 public:
  ScratchFile() {
    TemporaryFile file = makeTemporaryFile();
    if (file.created) name = file.name;
  }
  ~ScratchFile() {
    if (!name.empty()) host::removeFile(name.text());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  String name;
};

bool writeLineTo(const String& name, const String& line) {
  const int handle = openFile(name.text(), "w");
  if (handle < 0) return false;
  String text(line);
  text.append('\n');
  const bool written = writeHandle(handle, text.text(), text.length()) == text.length();
  closeHandle(handle);
  return written;
}

// The lines of the file as one line, joined as continuation lines are: each
// trimmed, a "^" that ends one dropped, a blank between them; empty lines
// left out. False when the file cannot be read.
bool readLineFrom(const String& name, String& joined) {
  FileReader reader;
  if (reader.open(name) != 0) return false;
  joined.release();
  String line;
  while (readLine(reader, line) >= 0) {
    line.trim();
    if (line.endsWithChar('^')) line.eraseLast();
    line.trim();
    if (line.empty()) continue;
    if (!joined.empty()) joined.append(' ');
    joined.append(line);
  }
  return true;
}

// VISUAL, else EDITOR, else the host's own, on the file (in double quotes,
// for a TEMP with blanks).
String editorCommand(const String& fileName) {
  const char* program = getEnv("VISUAL");
  if (program == nullptr) program = getEnv("EDITOR");
  if (program == nullptr) program = host::defaultEditor();
  String command(program);
  command.append(" \"").append(fileName).append('"');
  return command;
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
// continuation bytes that follow it, so the character goes in whole.
int storeKey(int key, LineEditor& editor) {
  if (textEncoding() != TextEncoding::Utf8 || key >= 0x100 || continuationCount(key) == 0)
    return editor.typeKey(key);
  char bytes[CharacterKeyBytes];
  characterOfKey(key, editor, bytes);
  return editor.typeCharacter(bytes);
}

}  // namespace

// The first key that does not continue the character is held for the next
// command; what arrived of a character cut short is the character.
int characterOfKey(int key, LineEditor& editor, char* bytes) {
  if (key >= 0x200) {
    bytes[0] = static_cast<char>(key >> 8);
    bytes[1] = static_cast<char>(key & 0xFF);
    bytes[2] = '\0';
    return 2;
  }
  bytes[0] = static_cast<char>(key);
  int count = 1;
  const int expected = textEncoding() == TextEncoding::Utf8 && key < 0x100 ? continuationCount(key) : 0;
  while (count <= expected) {
    const int next = editor.nextKey();
    if (next < 0x80 || next > 0xBF) {
      editor.holdKey(next);
      break;
    }
    bytes[count++] = static_cast<char>(next);
  }
  bytes[count] = '\0';
  return count;
}

namespace edit {

EditResult insertSelf(int key, LineEditor& editor) {
  storeKey(key, editor);
  return EditContinue;
}

// An Enter that came as the byte LF goes in as LF; a paste is text anyway.
EditResult quote(int, LineEditor& editor) {
  int key = editor.nextKey();
  if (key < 0) return EditEnd;
  if (key == LineEditor::PastedKey) {
    editor.paste(editor.pastedText());
    return EditContinue;
  }
  if (key == '\r' && editor.enterWasLineFeed()) key = '\n';
  return insertSelf(key, editor);
}

EditResult backwardChar(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos > 0) editor.moveCursor(pos - editor.line().unitSizeBefore(pos));
  return EditContinue;
}

// At the end of the line it takes the suggestion offered there.
EditResult forwardChar(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos < editor.line().length) editor.moveCursor(pos + editor.line().unitSize(pos));
  else editor.acceptSuggestion();
  return EditContinue;
}

EditResult beginningOfLine(int, LineEditor& editor) {
  editor.moveCursor(0);
  return EditContinue;
}

// At the end of the line it takes the suggestion offered there.
EditResult endOfLine(int, LineEditor& editor) {
  if (editor.cursor() < editor.line().length || !editor.acceptSuggestion())
    editor.moveCursor(editor.line().length);
  return EditContinue;
}

EditResult backwardWord(int, LineEditor& editor) {
  const int start = previousWordStart(editor.line(), editor.cursor());
  if (start < editor.cursor()) editor.moveCursor(start);
  return EditContinue;
}

// At the end of the line it stays put (End would bring the blank column
// behind the line into view).
EditResult forwardWord(int, LineEditor& editor) {
  const int next = nextWordStart(editor.line(), editor.cursor());
  if (next > editor.cursor()) editor.moveCursor(next);
  return EditContinue;
}

EditResult deleteChar(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos < editor.line().length) editor.removeText(pos, pos + editor.line().unitSize(pos));
  return EditContinue;
}

EditResult backwardDeleteChar(int key, LineEditor& editor) {
  if (editor.cursor() == 0) return EditContinue;
  backwardChar(key, editor);
  return deleteChar(key, editor);
}

EditResult eraseOrList(int key, LineEditor& editor) {
  if (editor.cursor() == editor.line().length) return possibleCompletions(key, editor);
  return deleteChar(key, editor);
}

EditResult eraseListOrBye(int key, LineEditor& editor) {
  if (editor.line().length == 0) return bye(key, editor);
  return eraseOrList(key, editor);
}

EditResult killLine(int, LineEditor& editor) {
  editor.killToYank(editor.cursor(), editor.line().length);
  editor.removeText(editor.cursor(), editor.line().length);
  return EditContinue;
}

EditResult killToBeginning(int, LineEditor& editor) {
  editor.killToYank(0, editor.cursor());
  editor.removeText(0, editor.cursor());
  return EditContinue;
}

// The word goes with the white space between it and the cursor.
EditResult unixWordRubout(int, LineEditor& editor) {
  const int pos = editor.cursor();
  if (pos == 0) return EditContinue;
  const int start = previousWordStart(editor.line(), pos);
  editor.killToYank(start, pos);
  editor.removeText(start, pos);
  return EditContinue;
}

// The white space before the next word goes with it.
EditResult killWord(int, LineEditor& editor) {
  const int pos = editor.cursor();
  const int end = nextWordEnd(editor.line(), pos);
  if (end == pos) return EditContinue;
  editor.killToYank(pos, end);
  editor.removeText(pos, end);
  return EditContinue;
}

EditResult upcaseWord(int, LineEditor& editor) {
  changeWordCase(editor, LetterCase::Upper);
  return EditContinue;
}

EditResult downcaseWord(int, LineEditor& editor) {
  changeWordCase(editor, LetterCase::Lower);
  return EditContinue;
}

EditResult capitalizeWord(int, LineEditor& editor) {
  changeWordCase(editor, LetterCase::Capitalized);
  return EditContinue;
}

// A file the program leaves unreadable keeps the line as it was.
EditResult editCommandLine(int, LineEditor& editor) {
  ScratchFile file;
  if (file.name.empty()) return EditContinue;
  String line;
  editor.line().copyOut(0, editor.line().length, line);
  if (!writeLineTo(file.name, line)) return EditContinue;
  editor.runProgram(editorCommand(file.name));
  String edited;
  if (readLineFrom(file.name, edited)) editor.replaceLine(edited);
  return EditContinue;
}

EditResult killWholeLine(int, LineEditor& editor) {
  editor.dropHeldLines();
  editor.removeText(0, editor.line().length);
  return EditContinue;
}

EditResult yank(int, LineEditor& editor) {
  editor.insertAtCursor(String(yankBuffer));
  return EditContinue;
}

// The two units change places and the cursor ends behind both.
EditResult swapChar(int key, LineEditor& editor) {
  if (editor.cursor() == 0 || fewerThanTwoUnits(editor.line())) return EditContinue;
  if (editor.cursor() == editor.line().length) backwardChar(key, editor);
  backwardChar(key, editor);
  editor.moveCursor(editor.transposeAtCursor());
  return EditContinue;
}

EditResult clearScreen(int, LineEditor& editor) {
  editor.clearScreen();
  editor.redrawLine();
  return EditContinue;
}

EditResult acceptLine(int, LineEditor&) { return EditAccept; }

// The shell receives an empty line; the screen keeps what was typed.
EditResult abort(int, LineEditor& editor) {
  editor.dropHeldLines();
  editor.discardLine();
  return EditAccept;
}

EditResult bye(int, LineEditor&) { return EditEnd; }

EditResult none(int, LineEditor&) { return EditContinue; }

EditResult undo(int, LineEditor& editor) {
  editor.undo();
  return EditContinue;
}

EditResult acceptSuggestion(int, LineEditor& editor) {
  editor.acceptSuggestion();
  return EditContinue;
}

}  // namespace edit
