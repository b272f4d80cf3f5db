#include "screen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

Screen::Screen(int rows, int cols, bool utf8)
    : rowCount_(rows),
      colCount_(cols),
      utf8_(utf8),
      cells_(rows, cells::CellRow(cols)),
      colors_(rows, std::vector<std::string>(cols)) {
  wrapped_.assign(static_cast<size_t>(rows), false);
}

void Screen::resize(int rows, int cols, bool reflow) {
  if (reflow && cols != colCount_) this->reflow(cols);
  int dropped = std::max(0, row_ + 1 - rows);
  cells_.erase(cells_.begin(), cells_.begin() + dropped);
  wrapped_.erase(wrapped_.begin(), wrapped_.begin() + dropped);
  wrapped_.resize(static_cast<size_t>(rows), false);
  cells_.resize(rows, cells::CellRow(cols));
  for (cells::CellRow& line : cells_) line.resize(cols);
  colors_.erase(colors_.begin(), colors_.begin() + dropped);
  colors_.resize(rows, std::vector<std::string>(cols));
  for (std::vector<std::string>& line : colors_) line.resize(cols);
  rowCount_ = rows;
  colCount_ = cols;
  moveTo(row_ - dropped, col_);
}

// The cells of each line (its rows joined where they were wrapped; the
// blanks at the end of its last row left out, up to the cursor) are laid
// out again in rows of `cols`; a wide character that the row's end would
// cut goes to the next row. The rows may now be more than the screen has:
// resize drops the top ones.
void Screen::reflow(int cols) {
  std::vector<cells::CellRow> cells;
  std::vector<std::vector<std::string>> colors;
  std::vector<bool> wrapped;
  int cursorRow = 0, cursorCol = 0;
  auto newRow = [&] {
    cells.emplace_back(cols);
    colors.emplace_back(static_cast<size_t>(cols));
    wrapped.push_back(false);
  };
  for (int r = 0; r < rowCount_;) {
    newRow();
    int col = 0;
    // A character, the cursor on it when `cursor`.
    auto place = [&](const cells::Cell& cell, const std::string& color, bool cursor) {
      if (col + cell.width > cols) {
        wrapped.back() = true;
        newRow();
        col = 0;
      }
      if (cursor) cursorRow = static_cast<int>(cells.size()) - 1, cursorCol = col;
      cells.back().place(cell.text, cell.codePoints, col, cell.width);
      for (int k = 0; k < cell.width; ++k) colors.back()[static_cast<size_t>(col + k)] = color;
      col += cell.width;
    };
    for (;; ++r) {
      int used = colCount_;
      if (!wrapped_[r]) {
        while (used > 0 && cells_[r].at(used - 1).text == " ") --used;
        if (r == row_) used = std::max(used, col_);
      }
      for (int c = 0; c < used; ++c) {
        const cells::Cell& cell = cells_[r].at(c);
        if (cell.width > 0) place(cell, colors_[r][c], r == row_ && c == col_);
      }
      // Behind the last character: a blank is put there to carry it.
      if (r == row_ && col_ >= used) {
        place(cells::Cell(), std::string(), true);
        --col;
      }
      if (!wrapped_[r] || r + 1 >= rowCount_) {
        ++r;
        break;
      }
    }
  }
  cells_.swap(cells);
  colors_.swap(colors);
  wrapped_.swap(wrapped);
  rowCount_ = static_cast<int>(cells_.size());
  colCount_ = cols;
  row_ = cursorRow;
  col_ = std::min(cursorCol, cols - 1);
  wrapPending_ = false;
}

std::string Screen::takeAnswers() {
  std::string out;
  out.swap(answers_);
  return out;
}

std::vector<std::string> Screen::rows() const {
  std::vector<std::string> out;
  for (const cells::CellRow& row : cells_) out.push_back(row.text());
  return out;
}

void Screen::feed(const std::string& bytes) {
  for (unsigned char c : bytes) {
    switch (state_) {
      case State::Text: text(c); break;
      case State::Escape: escape(c); break;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Text;
          csi(c);
        } else {
          params_ += static_cast<char>(c);
        }
        break;
      // An operating-system command (a window title, say) ends at BEL or ESC \.
      case State::Osc:
        if (c == 0x07) state_ = State::Text;
        else if (c == 0x1B) state_ = State::OscEscape;
        break;
      case State::OscEscape: state_ = c == '\\' ? State::Text : State::Osc; break;
    }
  }
}

void Screen::text(unsigned char c) {
  if (!utf8_) {
    character(c);
    return;
  }
  std::vector<int32_t> points;
  decoder_.feed(c, points);
  for (int32_t point : points) character(point);
}

// A code point (a byte, on a terminal that is not UTF-8) in the text.
void Screen::character(int32_t c) {
  if (c == 0x1B) {
    state_ = State::Escape;
  } else if (c < 0x20 || c == 0x7F) {
    control(static_cast<unsigned char>(c));
  } else if (!utf8_) {
    put(std::string(1, static_cast<char>(c)), {}, 1);
  } else if (c >= 0x80 && c < 0xA0) {
    // A C1 control: nothing to show.
  } else {
    // A code point that goes on the character before the cursor joins its
    // cell: the cursor's own when the last column was just written.
    bool widened = false;
    if (cells_[row_].join(c, wrapPending_ ? col_ : col_ - 1, widened)) {
      if (widened && col_ + 1 < colCount_) ++col_;
      else if (widened) wrapPending_ = true;
      return;
    }
    int width = cells::CellRow::clusterWidth({c});
    if (width > 0) put(cells::encodeUtf8(c), {c}, width);
  }
}

void Screen::control(unsigned char c) {
  switch (c) {
    case '\r': moveTo(row_, 0); break;
    case '\n': lineFeed(); break;
    case '\b': moveTo(row_, col_ - 1); break;
    case '\t': moveTo(row_, (col_ / 8 + 1) * 8); break;
    default: break;  // BEL and the rest show nothing
  }
}

void Screen::escape(unsigned char c) {
  state_ = State::Text;
  if (c == '[') {
    state_ = State::Csi;
    params_.clear();
  } else if (c == ']') {
    state_ = State::Osc;
  } else if (c == '7') {
    savedRow_ = row_;
    savedCol_ = col_;
  } else if (c == '8') {
    moveTo(savedRow_, savedCol_);
  }
  // Any other two-byte sequence (ESC = , ESC > ...) changes nothing visible.
}

// Parameter `index` of the CSI sequence; 0 or missing means the fallback.
int Screen::param(size_t index, int fallback) const {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = params_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  int value = std::atoi(params_.c_str() + start);
  return value > 0 ? value : fallback;
}

void Screen::csi(unsigned char final) {
  if (params_ == "?2004" && (final == 'h' || final == 'l')) marksPastes_ = final == 'h';
  if (params_ == "6" && final == 'n')
    answers_ += "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(col_ + 1) + "R";
  if (!params_.empty() && (params_[0] == '?' || params_[0] == '>')) return;  // private modes
  switch (final) {
    case 'H':
    case 'f': moveTo(param(0, 1) - 1, param(1, 1) - 1); break;
    case 'A': moveTo(row_ - param(0, 1), col_); break;
    case 'B': moveTo(row_ + param(0, 1), col_); break;
    case 'C': moveTo(row_, col_ + param(0, 1)); break;
    case 'D': moveTo(row_, col_ - param(0, 1)); break;
    case 'G': moveTo(row_, param(0, 1) - 1); break;
    case 'J': eraseInDisplay(param(0, 0)); break;
    case 'K': eraseInLine(param(0, 0)); break;
    case 's': savedRow_ = row_; savedCol_ = col_; break;
    case 'u': moveTo(savedRow_, savedCol_); break;
    case 'm': color_ = params_ == "0" ? std::string() : params_; break;
    default: break;  // everything else leaves the text alone
  }
}

// Deferred wrap, as real terminals do: writing the last column leaves the
// cursor there, and only the next printable character moves to the next
// row. A wide character that would not fit in the row goes to the next.
void Screen::put(const std::string& text, const std::vector<int32_t>& codePoints, int width) {
  if (width > colCount_) return;
  if (wrapPending_ || col_ + width > colCount_) {
    wrapped_[row_] = true;
    moveTo(row_, 0);
    lineFeed();
  }
  cells_[row_].place(text, codePoints, col_, width);
  for (int k = 0; k < width; ++k) colors_[row_][col_ + k] = color_;
  if (col_ + width < colCount_) col_ += width;
  else wrapPending_ = true;
}

void Screen::lineFeed() {
  wrapPending_ = false;
  if (row_ + 1 < rowCount_) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.push_back(cells::CellRow(colCount_));
  wrapped_.erase(wrapped_.begin());
  wrapped_.push_back(false);
  colors_.erase(colors_.begin());
  colors_.push_back(std::vector<std::string>(colCount_));
}

void Screen::moveTo(int row, int col) {
  wrapPending_ = false;
  row_ = std::clamp(row, 0, rowCount_ - 1);
  col_ = std::clamp(col, 0, colCount_ - 1);
}

void Screen::eraseInLine(int mode) {
  int from = mode == 0 ? col_ : 0;
  int to = mode == 1 ? col_ + 1 : colCount_;
  cells_[row_].blank(from, to);
  std::fill(colors_[row_].begin() + from, colors_[row_].begin() + to, std::string());
  if (mode != 1) wrapped_[row_] = false;
}

// 2J clears the screen and leaves the cursor where it is, as terminals do:
// a shell that wants the top left corner must move there itself.
void Screen::eraseInDisplay(int mode) {
  if (mode > 2) return;  // 3J clears the scrollback only
  int from = mode == 0 ? row_ + 1 : 0;
  int to = mode == 1 ? row_ : rowCount_;
  for (int r = from; r < to; ++r) {
    cells_[r] = cells::CellRow(colCount_);
    colors_[r].assign(colCount_, std::string());
    wrapped_[r] = false;
  }
  if (mode != 2) eraseInLine(mode);
}

static std::vector<std::string> trimRows(std::vector<std::string> rows) {
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> Screen::visibleRows() const { return trimRows(rows()); }

static std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::vector<std::string> expectedRows(const std::string& text) { return trimRows(splitLines(text)); }

std::vector<std::string> missingLines(const Screen& screen, const std::string& wanted) {
  std::vector<std::string> missing;
  const std::vector<std::string> rows = screen.rows();
  for (const std::string& line : splitLines(wanted)) {
    if (line.empty()) continue;
    bool found = std::any_of(rows.begin(), rows.end(),
                             [&](const std::string& row) { return row.find(line) != std::string::npos; });
    if (!found) missing.push_back(line);
  }
  return missing;
}

// True when the bytes [at, at + length) of `row` are written in `color`
// throughout.
static bool coloredAt(const Screen& screen, int row, size_t at, size_t length, const std::string& color) {
  const std::vector<int> columns = screen.byteColumns(row);
  for (size_t i = at; i < at + length; ++i)
    if (screen.colorAt(row, columns[i]) != color) return false;
  return true;
}

std::vector<std::string> uncoloredLines(const Screen& screen, const std::string& color,
                                        const std::string& wanted) {
  std::vector<std::string> missing;
  const std::vector<std::string> rows = screen.rows();
  for (const std::string& line : splitLines(wanted)) {
    if (line.empty()) continue;
    bool found = false;
    for (int r = 0; r < static_cast<int>(rows.size()) && !found; ++r) {
      const std::string& row = rows[r];
      for (size_t at = row.find(line); at != std::string::npos && !found; at = row.find(line, at + 1))
        found = coloredAt(screen, r, at, line.size(), color);
    }
    if (!found) missing.push_back(line);
  }
  return missing;
}
