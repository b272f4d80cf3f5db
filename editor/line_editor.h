// The line editor: one line in an EditBuffer, shown in a one-line window
// after the prompt that scrolls sideways, and an editing command run for
// every key. The screen is reached only through the virtual operations, so
// a test editor can put a screen model behind them.
//
// The window starts where the prompt left the cursor and is `width` columns
// wide; it shows the units from buffer position `left` on (the buffer says
// how many columns each takes) and the terminal cursor stands in the column
// of `pos`. One more column follows the window, so the cursor may stand
// behind its last column without the terminal wrapping. While editing,
// nothing but bytes and moveLeft is written: no newline, no cursor
// addressing.
#pragma once

#include <cstdint>

#include "base/string.h"
#include "editor/edit_buffer.h"

class History;
class Vector;

class LineEditor : public Object {
 public:
  LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;
  ~LineEditor() override;

  // The next key code, or -1 when the input has ended.
  virtual int getKey() = 0;
  // False when nobody types the keys (they come from a pipe or a file):
  // a Tab is then text, not a completion.
  virtual bool keysAreTyped() const { return true; }
  // The key held back by holdKey, else getKey(); commands read keys with it.
  int nextKey();
  // Gives a key read too far back to the next nextKey: a byte after the
  // lead byte of a UTF-8 character that does not continue it, say.
  void holdKey(int key);
  // Writes one byte at the cursor.
  virtual void putChar(char c) = 0;
  // Moves the terminal cursor n columns left; nothing for n <= 0.
  virtual void moveLeft(int n) = 0;
  virtual void beginLine() {}
  virtual void endLine() {}
  virtual void clearScreen() {}
  // Completion candidates for a file-name word, and for the first word of
  // a line; the number of entries in `candidates`.
  virtual int listFileCandidates(const String& word, Vector& candidates);
  virtual int listCommandCandidates(const String& word, Vector& candidates);
  // Writes the prompt, sets `width` and returns the columns the line has
  // (the window and the cursor column behind it).
  virtual int showPrompt() { return 0; }

  // Edits one line; `line` gives the initial text and receives the result.
  // The length of the accepted line, -1 when the input ended, -2 when the
  // buffer could not be allocated.
  int editLine(String& line);

  // ---- The window ----------------------------------------------------------
  // Sets the window's width; never below MinimumWidth, the widest unit, so
  // that the cursor and the unit under it always fit.
  void setWidth(int columns);
  static constexpr int MinimumWidth = 2;

  // Draws buffer bytes [from, to) clipped to the window, "^" and "$" for
  // units the window edges cut; returns the columns the cursor moved.
  int drawRange(int from, int to);
  // After a change that joined or split units (EditBuffer::rejoined), with
  // the terminal cursor in window column `column`: the window is drawn
  // again from its left edge, `pos` moved behind a unit it now falls in.
  void repaint(int column);
  int drawSpaces(int n);
  // Draws from the cursor to the window's end, blanks `extra` more columns
  // (what the line became shorter by), and goes back to the cursor.
  void redrawTail(int extra);
  void moveLeftBy(int n);
  void moveRightBy(int n);
  // Inserts a text at the cursor and shows it; returns the bytes stored.
  int insertAtCursor(const String& s);
  // Replaces the whole line and puts the cursor at its end.
  void replaceLine(const String& s);
  // Shows s at the cursor without storing it; `previous` is what the last
  // call returned (0 at first). Returns the columns shown.
  int showTemp(const String& s, int previous);
  void hideTemp(int n);
  // The logical text of buffer bytes [from, to) becomes the yank buffer.
  void killToYank(int from, int to);
  // The word that ends at the cursor: its logical text, buffer index and
  // length in bytes.
  void wordBeforeCursor(String& out, int& start, int& count);

  // The prompt and the line again, after the screen was cleared or
  // written over; the window follows the cursor if the prompt changed width.
  void redrawLine();

  // Columns of the cursor within the window.
  int cursorColumn() const { return buffer.columns(left, pos); }
  // The first buffer position behind the window.
  int windowEnd() const { return buffer.advanceColumns(left, width); }

  History* history;
  int historyCursor = 0;
  EditBuffer buffer;
  int pos = 0;
  int left = 0;
  int width = 80;
  uint16_t lastKey = 0;
  // What holdKey gave back; NoHeldKey when nothing.
  static constexpr int NoHeldKey = -2;
  int heldKey = NoHeldKey;

 private:
  // Writes the unit at `at` of `size` bytes.
  void drawUnit(int at, int size);
  void beginHistoryEntry();
  void finishHistoryEntry(const String& line);
  void dropHistoryEntry();
};

// The text the kill commands fill and yank inserts; kept across lines.
extern String yankBuffer;
