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
// nothing but bytes, moveLeft and colour changes is written: no newline, no
// cursor addressing. A colour (the command word's, the suggestion's) is a
// property of the cells drawn, like their bytes.
//
// Commands change the line and the cursor through the operations below and
// never the window: each operation ends in placeWindow, the one function
// that moves it, so the cursor stands on a unit start inside the window and
// the window's edge on a column start whatever a command does. Nothing is
// drawn there. The editor keeps what the terminal shows as a row of cells;
// refresh builds the row the line wants and writes the columns where the
// two differ. It runs when the editor is about to wait for a key and when
// the line ends, so a command draws once however many changes it makes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/string.h"
#include "editor/command_word_color.h"
#include "editor/edit_buffer.h"
#include "editor/edit_result.h"
#include "editor/history_cursor.h"
#include "editor/keys.h"
#include "editor/line_colors.h"
#include "editor/suggestion.h"
#include "editor/undo_log.h"
#include "editor/window_row.h"

class CandidateSource;

class LineEditor : public Object {
 public:
  // `bindings` gives the command of every key; the owner hands in the key
  // map, ready for use.
  explicit LineEditor(KeyBindings bindings);
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;
  ~LineEditor() override;

  // The next key code, or -1 when the input has ended; PastedKey for a
  // paste the terminal marked, whose text pastedText() then gives.
  virtual int getKey() = 0;
  static constexpr int PastedKey = PastedKeyCode;
  virtual std::string pastedText() { return std::string(); }
  // The Enter key that came last was the byte LF (after `quote`: LF).
  virtual bool enterWasLineFeed() const { return false; }
  // False when nobody types the keys (they come from a pipe or a file):
  // a Tab is then text, not a completion.
  virtual bool keysAreTyped() const { return true; }
  // True when the next key is already there (a paste, keys typed ahead):
  // the screen is then brought up to date only once they have run.
  virtual bool keyWaiting() const { return false; }
  // The key held back by holdKey, else getKey(), the screen showing the
  // line as it stands unless more keys wait; commands read keys with it.
  int nextKey();
  // Gives a key read too far back to the next nextKey: a byte after the
  // lead byte of a UTF-8 character that does not continue it, say.
  void holdKey(int key);
  // Writes one byte at the cursor.
  virtual void putChar(char c) = 0;
  // The bytes written from now on show in this colour: the parameters of
  // a colour sequence ("1;32"), empty for the terminal's normal colour.
  virtual void setColor(const std::string&) {}
  // Moves the terminal cursor n columns left; nothing for n <= 0.
  virtual void moveLeft(int n) = 0;
  virtual void beginLine() {}
  virtual void endLine() {}
  virtual void clearScreen() {}
  // Where completion takes its candidates from; the owner hands it in
  // (null: file names for every word).
  CandidateSource* candidates = nullptr;
  // Runs a DOS command line while the line waits, the terminal in its
  // normal mode, then shows the prompt and the line again below what the
  // program left; its exit status, -1 when nothing ran (the base runs
  // nothing).
  virtual int runProgram(const String&) { return -1; }
  // Writes the prompt, sets the window's width (setWidth) and returns the
  // columns the line has (the window and the cursor column behind it).
  virtual int showPrompt() { return 0; }

  // Edits one line; `line` gives the initial text and receives the result.
  // The length of the accepted line, -1 when the input ended, -2 when the
  // buffer could not be allocated.
  int editLine(String& line);
  // Runs the command the key map binds to `key`: EditContinue, EditAccept
  // or EditEnd. A paste (PastedKey) is text, whatever its bytes are bound
  // to, and so is a Tab nobody typed.
  EditResult runKey(int key);

  // ---- The line, the cursor and the window as they stand -----------------
  const EditBuffer& line() const { return buffer; }
  int cursor() const { return pos; }
  // The first buffer position the window shows, and its width in columns.
  int windowLeft() const { return left; }
  int windowColumns() const { return width; }
  // Columns of the cursor within the window: 0 up to the width (the column
  // behind the window).
  int cursorColumn() const { return buffer.columns(left, pos); }
  // The narrowest window: the widest unit, so that the cursor and the unit
  // under it always fit.
  static constexpr int MinimumWidth = 2;

  // ---- Changing the line and the cursor -----------------------------------
  // Each of these puts the window where it must stand; the screen follows
  // at the next refresh.

  // A cursor motion to buffer position `to` (inside a unit: behind it). A
  // cursor that leaves the window on the left keeps its column; on the
  // right, the unit under it becomes the last one shown.
  void moveCursor(int to);
  // Typing: a key code, stored as EditBuffer::insertKey stores it, or the
  // bytes of one character, put in at the cursor, which steps over them as
  // moveCursor would. Returns the bytes stored.
  int typeKey(int key);
  int typeCharacter(const char* bytes);
  // Inserts a text at the cursor, which ends behind it: when the text
  // reaches past the window, in the column behind the window. Returns the
  // bytes stored.
  int insertAtCursor(const String& s);
  // Removes buffer bytes [from, to). A cursor behind them moves with the
  // text; one inside them goes to `from`, in the window's first column when
  // that lies left of the window.
  void removeText(int from, int to);
  // Replaces `count` bytes at `at` by the display form of `text`; a cursor
  // at or behind their end moves with the text (one inside them goes to
  // `at`), as removeText places it. The change in length, or
  // EditBuffer::NoRoom with the line unchanged.
  int replaceText(int at, int count, const char* text);
  // Replaces the whole line and puts the cursor at its end, the window
  // placed as for the line typed afresh.
  void replaceLine(const String& s);
  // Swaps the unit at the cursor and the one after it; the cursor stays.
  // Returns the position behind both.
  int transposeAtCursor();
  // Empties the line, which was given up: the screen keeps what it shows.
  void discardLine();
  // Shows s at the cursor without storing it, the window scrolled to make
  // room, and draws it at once; returns the columns shown (whole
  // characters, as many as the window holds). Until hideTemp the line
  // shows on past it and the terminal cursor stands behind it.
  int showTemp(const String& s);
  void hideTemp();
  // Shows `text` (a logical text) in the window instead of the line, the
  // terminal cursor in front of its byte `cursorAt`, until showLine; the
  // line itself does not change. Where the text is wider than the window,
  // it is cut on the left as far as the cursor needs. The incremental
  // search shows itself so.
  void showInstead(const String& text, int cursorAt);
  void showLine();
  bool showsInstead() const { return showingInstead; }
  // The cursor and the window, to be given back after a command moved the
  // cursor for a while (the completion menu shows the line again as the
  // user last saw it). The buffer must not change in between.
  struct View {
    int cursor;
    int left;
  };
  View view() const { return {pos, left}; }
  void restoreView(const View& saved);
  // The logical text of buffer bytes [from, to) becomes the yank buffer.
  void killToYank(int from, int to);
  // Takes back the last change to the line, a run of characters typed one
  // after another as one change; false when the line is as it began.
  bool undo();

  // ---- Pasted lines ---------------------------------------------------------
  // Pasted text, lines ended by LF: text, never keys. Its first line goes
  // in at the cursor, as one change; a last line end is dropped, and the
  // lines after the first are held. The line shows how many wait.
  void paste(const std::string& text);
  // Once a line is accepted while lines are held, each following editLine
  // takes the next held line and accepts it as though it had been typed
  // and entered, until none is left.
  int heldLineCount() const { return static_cast<int>(heldLines.size()); }
  // What the line shows behind it while lines are held (" (2 more lines)"),
  // dimmed; empty when none are.
  std::string heldNotice() const;
  void dropHeldLines();
  // The line editLine gave last was a held one, run without a key.
  bool lineWasHeld() const { return ranHeld; }
  // The held lines wait for the next Enter again (the line that ran last
  // comes back to be corrected).
  void pauseHeldLines() { runHeld = false; }

  // ---- What the screen shows besides the line ----------------------------
  // While the option "suggest" is set and the cursor stands at the end of a
  // line that is not empty: the rest of the newest history line that
  // begins with it (and goes on behind it, from a character of its own),
  // shown dimmed behind the cursor. Empty when there is none.
  const String& suggestion();
  // Puts the suggestion into the line; false when there is none.
  bool acceptSuggestion();
  // What the command word of the line would run; while the option
  // "colorcmd" is set and the shell gave this, the word shows in the colour
  // of its kind.
  CommandKindHook commandKindOf = nullptr;
  // The word that ends at the cursor: its logical text, buffer index and
  // length in bytes. A word begun with a "'" that has no partner yet runs
  // from that quote to the cursor (a span being typed).
  void wordBeforeCursor(String& out, int& start, int& count);

  // The prompt and the line again, after the screen was cleared or written
  // over; the window follows the cursor if the prompt changed width. What
  // the window showed is forgotten, so the next refresh draws it whole.
  void redrawLine();
  // Writes what changed on the screen since the last refresh.
  void refresh();
  // The prompt and the line drawn afresh for the window there is now (its
  // width changed): placed as a line that editLine begins with and the
  // cursor then moved to where it stands, whatever the window showed.
  void redrawAfresh();
  // True when the window shows the whole line: it starts at the line's
  // start and the line ends inside it.
  bool lineShownWhole() const;
  // Writes every unit of the line as it shows, in its colours, with no
  // regard to the window (the terminal wraps what is wider than the
  // screen); the normal colour comes back behind it.
  void writeWholeLine();

  // The history and where the recall stands in it.
  HistoryCursor& recall() { return historyCursor; }
  const HistoryCursor& recall() const { return historyCursor; }
  // The key that ran before the one running now (0 at a line's start).
  uint16_t lastKey = 0;

 protected:
  // Sets the window's width (showPrompt does); never below MinimumWidth.
  void setWidth(int columns);

 private:
  // How the window follows a cursor that a change left outside it.
  enum class Follow {
    // The cursor stepped (a motion, a typed character): on the left it
    // keeps its column, on the right the unit under it is the last shown.
    Motion,
    // Text went in or out in one piece: on the left the cursor stands in
    // the first column, on the right in the column behind the window.
    Edit,
  };
  // The one function that moves the window; `column` is the cursor's
  // column before a motion.
  void placeWindow(Follow follow, int column = 0);
  int insertText(const char* text, Follow follow, bool typing);
  int stepOver(int stored, Follow follow);
  // Runs `edit`, which replaces the `count` bytes at `at` (a typed
  // character when `typing`), and keeps what it took for undo; the result
  // of `edit`.
  template <typename Edit>
  int recorded(int at, int count, bool typing, Edit edit) {
    return undoLog.record(buffer, at, count, typing, edit);
  }
  // A fresh window behind a prompt just written.
  void startWindow();
  // The columns of the screen row and where its cursor stands, as the line
  // and the temporary text want them.
  void buildRow(WindowRow& row);
  int appendUnits(WindowRow& row, int from, int to) const;
  int appendTemp(WindowRow& row) const;
  void buildInstead(WindowRow& row) const;
  void appendSuggestion(WindowRow& row);
  void appendHeldNotice(WindowRow& row);
  void writeCells(int from, int to);
  void useColor(const std::string& color);
  void colorCommandWord() { commandWord.update(buffer, commandKindOf, colors); }
  const std::string& colorAt(int i) const { return commandWord.colorAt(i); }
  bool suggesting() const;

  EditBuffer buffer;
  int pos = 0;
  int left = 0;
  int width = 80;
  // Shown at the cursor and not stored; `tempShown` columns of it fit.
  String temp;
  int tempShown = 0;
  // Shown instead of the line while `showingInstead`, the cursor at byte
  // `insteadCursor` of it.
  String instead;
  int insteadCursor = 0;
  bool showingInstead = false;
  // What the terminal shows, and the row refresh builds (kept for its room).
  WindowRow onScreen, wanted;
  // The line was given up: nothing more is drawn.
  bool discarded = false;
  // The line has ended: the suggestion is no longer shown.
  bool ending = false;
  // The colour the terminal writes in now.
  std::string drawnColor;
  LineColors colors;

  CommandWordColor commandWord;
  Suggestion suggested;
  UndoLog undoLog;
  HistoryCursor historyCursor;
  // What holdKey gave back; NoHeldKey when nothing.
  static constexpr int NoHeldKey = -2;
  int heldKey = NoHeldKey;

  // Pasted lines after the first, waiting; they run one per line while
  // `runHeld`. `ranHeld`: the last line was one of them.
  std::deque<std::string> heldLines;
  bool runHeld = false;
  bool ranHeld = false;
  KeyBindings bindings;
};

// The text the kill commands fill and yank inserts; kept across lines.
extern String yankBuffer;
