// A small model of the terminal the shell writes to: enough of an ANSI
// console to tell what a user would see, nothing more. A UTF-8 terminal
// places characters in cells as tests/common/cell_row.h describes; any
// other holds one byte per cell.
#pragma once

#include <string>
#include <vector>

#include "../common/cell_row.h"

class Screen {
 public:
  Screen(int rows, int cols, bool utf8 = false);

  // Bytes as the terminal receives them; a sequence may be cut anywhere.
  void feed(const std::string& bytes);

  // A new size, as a terminal without reflow takes it: rows and columns cut
  // or padded, the top rows dropped when the cursor's row would be lost.
  // With `reflow`, as a terminal that reflows its rows takes a new width
  // first: a row that the terminal wrapped and the row after it are one
  // line, and every line is cut into rows of the new width, the cursor
  // going with its character.
  void resize(int rows, int cols, bool reflow = false);
  // What the terminal answers the program: the cursor position report for
  // each ESC [ 6 n, taken.
  std::string takeAnswers();

  // The text of each row, every cell's character in turn.
  std::vector<std::string> rows() const;
  // For each byte of rows()[row], the column it is shown in.
  std::vector<int> byteColumns(int row) const { return cells_[row].byteColumns(); }
  // The parameters of the colour sequence in force when the cell was
  // written, "" for none. The model keeps the last sequence as a whole
  // ("\e[1m\e[32m" leaves "32"); ESC[0m and ESC[m clear it.
  const std::string& colorAt(int row, int col) const { return colors_[row][col]; }
  int cursorRow() const { return row_; }
  // The shell asked the terminal to mark pastes (ESC [ ? 2004 h) and has
  // not asked it to stop (ESC [ ? 2004 l).
  bool marksPastes() const { return marksPastes_; }
  int cursorCol() const { return col_; }

  // The rows without trailing blanks, trailing empty rows dropped.
  std::vector<std::string> visibleRows() const;

 private:
  enum class State { Text, Escape, Csi, Osc, OscEscape };
  bool marksPastes_ = false;
  std::string answers_;
  // For each row: the terminal wrapped it, its line goes on in the next.
  std::vector<bool> wrapped_;
  void reflow(int cols);

  void text(unsigned char c);
  void character(int32_t c);
  void control(unsigned char c);
  void escape(unsigned char c);
  void csi(unsigned char final);
  int param(size_t index, int fallback) const;
  // Writes a character of `width` columns at the cursor, wrapping first
  // when the row has no room left for it.
  void put(const std::string& text, const std::vector<int32_t>& codePoints, int width);
  void lineFeed();
  void moveTo(int row, int col);
  void eraseInLine(int mode);
  void eraseInDisplay(int mode);

  int rowCount_, colCount_;
  bool utf8_;
  cells::Utf8Decoder decoder_;
  std::vector<cells::CellRow> cells_;
  std::vector<std::vector<std::string>> colors_;
  std::string color_;  // in force for the next character written
  int row_ = 0, col_ = 0;
  bool wrapPending_ = false;  // the last column was written; wrap on the next byte
  int savedRow_ = 0, savedCol_ = 0;
  State state_ = State::Text;
  std::string params_;
};

// A text as screen rows: split at line feeds, trailing blanks of each row
// and trailing empty rows dropped, so it compares with visibleRows().
std::vector<std::string> expectedRows(const std::string& text);

// The lines of `wanted` (empty ones skipped) that no row of the screen holds.
std::vector<std::string> missingLines(const Screen& screen, const std::string& wanted);
// The lines of `wanted` that no row shows with every character in `color`.
std::vector<std::string> uncoloredLines(const Screen& screen, const std::string& color,
                                        const std::string& wanted);
