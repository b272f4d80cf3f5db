// The edit window as the terminal shows it: a cell for every column and
// the column the terminal's cursor stands in. The line editor keeps the row
// it last drew and builds the row it wants; the columns where the two
// differ are all it writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

class WindowRow {
 public:
  // What one column shows. The first column of a two-column character
  // holds all its bytes and the second none; a blank column holds a space.
  // Anything else a column may carry (a colour) belongs here, so that a
  // change of it is a difference too.
  struct Cell {
    std::string bytes;
    int columns = 1;  // 1; 2 in the first column of a wide character, 0 in its second
    std::string color;  // the parameters of its colour sequence; empty: the normal colour

    bool operator==(const Cell& other) const {
      return columns == other.columns && bytes == other.bytes && color == other.color;
    }
    bool operator!=(const Cell& other) const { return !(*this == other); }
  };

  // `width` blank columns with the cursor in the first: what the terminal
  // shows behind a prompt it has just written.
  void reset(int width) {
    cells.assign(static_cast<size_t>(width), Cell{" ", 1, std::string()});
    cursor = 0;
  }
  // Starts a row that is then filled from the left.
  void clear() { cells.clear(); }
  // Appends a character of one or two columns shown by `size` bytes.
  void append(const char* bytes, int size, int columns, const std::string& color = std::string()) {
    cells.push_back(Cell{std::string(bytes, static_cast<size_t>(size)), columns, color});
    if (columns == 2) cells.push_back(Cell{std::string(), 0, color});
  }
  void appendBlank() { append(" ", 1, 1); }

  int size() const { return static_cast<int>(cells.size()); }
  const Cell& operator[](int k) const { return cells[static_cast<size_t>(k)]; }
  void swap(WindowRow& other) {
    cells.swap(other.cells);
    std::swap(cursor, other.cursor);
  }

  // The column of the terminal's cursor: 0 to the width (the column behind
  // the window).
  int cursor = 0;

 private:
  std::vector<Cell> cells;
};
