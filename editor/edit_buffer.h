// The line being edited, held in display form: a control character c is
// stored as "^" and c + 0x40, every other byte as it is. This class alone
// decides what a character of the line is and how many columns it takes;
// the window, cursor and redraw arithmetic of the editor asks it and
// nothing else.
//
// The line is a sequence of units, each shown whole or cut by a window
// edge: a control character ("^" and its letter, two columns), and a
// character of the text as the character walk cuts it. In Shift-JIS that
// is a byte (one column) or a double-byte character (two columns), so
// every byte takes one column. In UTF-8 it is a grapheme cluster of 1 or 2
// columns; what the walk shows by a stand-in (a byte that is not UTF-8, a
// mark with no base, an invisible character) is a one-column unit shown as
// U+FFFD and kept as it is in the line. There the units are worked out
// again around every change, since a typed combining mark joins the
// character before it.
#pragma once

#include <string>

#include "base/string.h"

// One entry of `cellKinds` per byte of `chars`. Every byte but a
// Continuation fills one column.
enum CellKind : unsigned char {
  SingleCell = 0,    // a one-column unit, or the first byte of one
  FirstHalf = 1,     // first byte (and column) of a two-column unit
  SecondHalf = 2,    // second byte (and column) of a two-column unit
  Continuation = 3,  // a further byte of the unit before it (UTF-8)
  StandIn = 4,       // first byte of a one-column unit shown as U+FFFD (UTF-8)
};

class EditBuffer {
 public:
  EditBuffer() = default;
  EditBuffer(const EditBuffer&) = delete;
  EditBuffer& operator=(const EditBuffer&) = delete;
  ~EditBuffer() { release(); }

  static constexpr int InitialCapacity = 160;
  // What replaceRange returns when the line could not grow.
  static constexpr int NoRoom = -32768;

  // Both arrays with room for InitialCapacity bytes; 0, or -1 when no memory.
  // Also forgets a growth that failed.
  int init();
  void release();
  bool allocated() const { return chars != nullptr; }

  // Opens a gap of n bytes at `at`; 0, or -1 (content unchanged) when the
  // arrays cannot grow. The gap's kinds are left as they were: the caller
  // fills them.
  int makeRoom(int at, int n);
  void removeRange(int at, int n);
  // Stores one key code at `at`; returns the bytes stored (0 for an
  // extended key, or when no room could be made).
  int insertKey(int key, int at);
  // Deletes the unit at `at`; returns its bytes, 0 at or past the end.
  int deleteAt(int at);
  void truncate(int n);
  // Moves the unit at `at` behind the unit after it; returns the position
  // behind both, or `at` when there are not two units there.
  int transposeUnits(int at);
  // Bytes shown as "^" and a letter: the controls and DEL, which a
  // terminal would act on instead of showing.
  static bool isControlByte(int c) { return c < 0x20 || c == 0x7F; }
  // The letter of a control byte and back: 0x01 <-> 'A', 0x7F <-> '?'.
  static char controlLetter(int c) { return static_cast<char>(c ^ 0x40); }
  // Bytes a text takes in display form: 2 for a control byte, else 1.
  static int displayLength(const char* s);
  // Columns a text takes on the screen: 2 for a control byte, else the
  // columns of its characters (the bytes, in Shift-JIS).
  static int displayWidth(const char* s);
  // Appends a text as the screen shows it: a control byte as "^" and its
  // letter, a character that needs a stand-in as U+FFFD.
  static void appendShown(String& out, const char* s);
  // The character at p as the line shows it: its bytes (a control byte
  // alone, a double-byte character only with a trail byte that is not a
  // control) and its columns.
  struct Shown {
    int size;
    int columns;
    bool standIn;
  };
  static Shown shownAt(const char* p);
  static void appendShown(String& out, const char* p, const Shown& shown);
  // Inserts a text in display form; returns the bytes stored, 0 for null
  // or when no room could be made.
  int insertText(const char* s, int at);
  // Replaces oldCount bytes at `at` by the display form of s; the change in
  // length, or NoRoom (line unchanged).
  int replaceRange(int at, int oldCount, const char* s);
  // The logical text of `count` bytes from `from` into out (control units
  // back to their byte); returns out's new length.
  int copyOut(int from, int count, String& out) const;
  // Replaces `count` bytes at `at` by bytes in display form with their
  // kinds, as the line held them before (undo puts back what a change
  // took); 0, or -1 (line unchanged) when no room could be made.
  int restoreBytes(int at, int count, const std::string& bytes, const std::string& kinds);
  // Goes up with every change of the bytes: a look at the line can be kept
  // until it moves.
  unsigned changeCount() const { return changes; }

  // ---- The character model ----------------------------------------------
  // Bytes of the unit at `at`: 1 at or past the end.
  int unitSize(int at) const;
  // Bytes of the unit that ends at `at`; 1 at the start.
  int unitSizeBefore(int at) const;
  CellKind kindAt(int at) const {
    return at < length ? static_cast<CellKind>(cellKinds[at]) : SingleCell;
  }
  static bool fillsColumn(int kind) { return kind != Continuation; }
  // A position where a unit begins, or the end of the line.
  bool isUnitStart(int at) const;
  // `at` when a unit begins there, else the end of the unit that holds it.
  int boundaryAtOrAfter(int at) const;
  // The position of the column that byte `at` belongs to: the start of its
  // unit, or the second half of a two-column unit.
  int columnStart(int at) const;
  // Columns taken by the bytes from `from` up to `to`; a position at or
  // past the end is the one-column cell of the cursor.
  int columns(int from, int to) const;
  // The position `n` columns right of `from` (behind the bytes of the last
  // unit it reaches), and the one `n` columns left of `to`; a window edge
  // may fall on the second half of a two-column unit.
  int advanceColumns(int from, int n) const;
  int retreatColumns(int to, int n) const;
  // True when the last change joined or split the units around it: the
  // bytes it changed no longer begin or end on a unit boundary, or the text
  // beside them is divided differently (UTF-8 only). What the screen shows
  // from the window's left edge may then be out of date.
  bool rejoined() const { return unitsRejoined; }
  // True when a change since init() was refused for want of memory: the
  // text is then not the one the keys meant.
  bool refusedForMemory() const { return failedCapacity != 0; }

  char* chars = nullptr;
  unsigned char* cellKinds = nullptr;
  int length = 0;
  int capacity = 0;

 private:
  // Grows both arrays to hold at least `needed` bytes: 0, or -1 with both
  // as they were.
  int grow(int needed);
  // The smallest room a growth failed to get, 0 while none failed: a
  // larger one is refused at once, without asking the allocator again
  // (which can take long for a large line, key after key).
  int failedCapacity = 0;
  void removeBytes(int at, int n);
  // Writes the display form of s into bytes already opened at `at`. In
  // Shift-JIS a pair gets its kinds here (the last byte of `s` is never
  // left as the first half of one); in UTF-8 only the control units do.
  void storeDisplayForm(const char* s, int at);
  // Works out the units again after bytes [changeStart, changeEnd) changed
  // (UTF-8), and sets unitsRejoined.
  void resegment(int changeStart, int changeEnd);
  // The first control unit from `at` up to `end`, else `end` (or `length`).
  int nextControlUnit(int at, int end) const;
  // A kind that a UTF-8 unit begins with (control units aside).
  static bool beganUnit(int kind) { return kind == SingleCell || kind == FirstHalf || kind == StandIn; }
  // The character at `at` as the walk cuts it, ending before a control unit.
  CharacterShape shapeAt(int at) const;
  // A control unit's second byte is its letter, "@" to "_" or "?": a
  // two-column UTF-8 character that begins with a literal "^" (a caret and
  // a wide mark) has a byte of 0x80 or more there.
  static bool isControlLetter(int c) { return (c >= 0x40 && c <= 0x5F) || c == '?'; }
  bool controlUnitAt(int at) const {
    return cellKinds[at] == FirstHalf && chars[at] == '^' && at + 1 < length &&
           cellKinds[at + 1] == SecondHalf && isControlLetter(static_cast<unsigned char>(chars[at + 1]));
  }
  void terminate() { chars[length] = '\0'; cellKinds[length] = SingleCell; }

  bool unitsRejoined = false;
  unsigned changes = 0;
};
