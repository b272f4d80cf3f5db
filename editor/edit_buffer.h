// The line being edited, held in display form: every byte takes one screen
// column, a control character c is stored as "^" and c + 0x40, and a
// double-byte character as its two bytes. This class alone decides what a
// character of the line is and how many columns it takes; the window, cursor
// and redraw arithmetic of the editor asks it and nothing else.
#pragma once

#include "base/string.h"

// One entry of `cellKinds` per byte of `chars`.
enum CellKind : unsigned char {
  SingleCell = 0,  // a one-byte character
  FirstHalf = 1,   // first byte of a two-byte unit
  SecondHalf = 2,  // second byte of a two-byte unit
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
  int init();
  void release();
  bool allocated() const { return chars != nullptr; }

  // Opens a gap of n bytes at `at`; 0, or -1 (content unchanged) when the
  // arrays cannot grow.
  int makeRoom(int at, int n);
  void removeRange(int at, int n);
  // Stores one key code at `at`; returns the bytes stored (0 for an
  // extended key, or when no room could be made).
  int insertKey(int key, int at);
  // Deletes the unit at `at`; returns its bytes, 0 at or past the end.
  int deleteAt(int at);
  void truncate(int n);
  // Bytes shown as "^" and a letter: the controls and DEL, which a
  // terminal would act on instead of showing.
  static bool isControlByte(int c) { return c < 0x20 || c == 0x7F; }
  // The letter of a control byte and back: 0x01 <-> 'A', 0x7F <-> '?'.
  static char controlLetter(int c) { return static_cast<char>(c ^ 0x40); }
  // Columns a text takes in display form: 2 for a control byte, else 1.
  static int displayWidth(const char* s);
  // Inserts a text in display form; returns its display width, 0 for null
  // or when no room could be made.
  int insertText(const char* s, int at);
  // Replaces oldCount bytes at `at` by the display form of s; the change in
  // length, or NoRoom (line unchanged).
  int replaceRange(int at, int oldCount, const char* s);
  // The logical text of `count` bytes from `from` into out (control units
  // back to their byte); returns out's new length.
  int copyOut(int from, int count, String& out) const;

  // The character model. A unit is a one-byte character or a two-byte one.
  // Bytes of the unit at `at`: 1 at or past the end.
  int unitSize(int at) const;
  // Bytes of the unit that ends at `at`; 1 at the start.
  int unitSizeBefore(int at) const;
  CellKind kindAt(int at) const {
    return at < length ? static_cast<CellKind>(cellKinds[at]) : SingleCell;
  }
  // Columns taken by the bytes from `from` up to `to`; a position at or
  // past the end is the one-column cell of the cursor.
  int columns(int from, int to) const { return to - from; }
  // The position `n` columns right of `from`, and left of `to`.
  int advanceColumns(int from, int n) const { return from + n; }
  int retreatColumns(int to, int n) const { return to - n; }

  char* chars = nullptr;
  unsigned char* cellKinds = nullptr;
  int length = 0;
  int capacity = 0;

 private:
  // Writes the display form of s into bytes already opened at `at`; the
  // last byte of `s` is never left as the first half of a pair.
  void storeDisplayForm(const char* s, int at);
  void terminate() { chars[length] = '\0'; cellKinds[length] = SingleCell; }
};
