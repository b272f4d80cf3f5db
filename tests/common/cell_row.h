// One row of a terminal's cells, filled the way a UTF-8 terminal fills it:
// the bytes it receives become code points (each maximal ill-formed part
// becomes U+FFFD), a code point that continues the grapheme cluster of the
// cell before the cursor joins that cell, and a wide character takes two
// cells. Overwriting half of a wide character blanks the other half. A row
// of a terminal that is not UTF-8 holds one byte per cell. Shared by the
// screen models of the unit tests and of the terminal tests.
#pragma once

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace cells {

// UTF-8 as a terminal decodes it, a byte at a time.
class Utf8Decoder {
 public:
  static constexpr int32_t Replacement = 0xFFFD;

  // Appends the code points `byte` completes: none while a sequence is
  // open, U+FFFD for a sequence it breaks (then the byte starts afresh).
  void feed(unsigned char byte, std::vector<int32_t>& out) {
    if (need_ > 0) {
      if (byte >= low_ && byte <= high_) {
        low_ = 0x80;
        high_ = 0xBF;
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        if (--need_ == 0) out.push_back(codePoint_);
        return;
      }
      need_ = 0;
      out.push_back(Replacement);
    }
    if (byte < 0x80) {
      out.push_back(byte);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      start(byte & 0x1F, 1, 0x80, 0xBF);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      start(byte & 0x0F, 2, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF);
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      start(byte & 0x07, 3, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF);
    } else {
      out.push_back(Replacement);
    }
  }

 private:
  void start(int32_t bits, int need, unsigned char low, unsigned char high) {
    codePoint_ = bits;
    need_ = need;
    low_ = low;
    high_ = high;
  }

  int32_t codePoint_ = 0;
  int need_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
};

inline std::string encodeUtf8(int32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

struct Cell {
  std::string text = " ";
  std::vector<int32_t> codePoints{' '};
  int width = 1;  // 2 for the left half of a wide character, 0 for its right half
  int32_t breakState = 0;  // of the cluster rules after the last code point
};

class CellRow {
 public:
  explicit CellRow(int columns = 0) : cells_(static_cast<size_t>(columns)) {}

  int size() const { return static_cast<int>(cells_.size()); }
  // Cut or padded with blanks; a wide character cut in two goes.
  void resize(int columns) {
    if (columns < size() && columns > 0 && at(columns).width == 0) cells_[static_cast<size_t>(columns) - 1] = Cell();
    cells_.resize(static_cast<size_t>(columns));
  }
  const Cell& at(int col) const { return cells_[static_cast<size_t>(col)]; }

  // Columns of a grapheme cluster: those of its code points added up, at
  // most two; the vowel and final of a Hangul syllable add none, and a
  // pictograph with the emoji presentation selector takes two.
  static int clusterWidth(const std::vector<int32_t>& cluster) {
    int width = 0;
    bool selector = false;
    for (size_t k = 0; k < cluster.size(); ++k) {
      const int boundclass = utf8proc_get_property(cluster[k])->boundclass;
      bool syllablePart = boundclass == UTF8PROC_BOUNDCLASS_V || boundclass == UTF8PROC_BOUNDCLASS_T;
      if (k == 0 || !syllablePart) width += utf8proc_charwidth(cluster[k]);
      if (cluster[k] == 0xFE0F) selector = true;
    }
    bool pictograph = !cluster.empty() &&
        utf8proc_get_property(cluster[0])->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
    if (pictograph && selector) width = 2;
    return std::min(width, 2);
  }

  // True when `c` continues the cluster of the character at `col` (or of the
  // wide character whose right half stands there); it is then added to it.
  // `widened` tells that this made the character two columns wide, so that
  // it now covers the cell after it too.
  bool join(int32_t c, int col, bool& widened) {
    widened = false;
    if (col < 0 || col >= size()) return false;
    if (at(col).width == 0 && col > 0) --col;
    Cell& cell = cells_[static_cast<size_t>(col)];
    if (cell.codePoints.empty()) return false;
    utf8proc_int32_t state = cell.breakState;
    if (utf8proc_grapheme_break_stateful(cell.codePoints.back(), c, &state)) return false;
    cell.breakState = state;
    cell.codePoints.push_back(c);
    cell.text += encodeUtf8(c);
    if (cell.width == 1 && (utf8proc_charwidth(c) > 0 || c == 0xFE0F) && clusterWidth(cell.codePoints) == 2 && col + 1 < size()) {
      splitAt(col + 1, 1);
      cell.width = 2;
      cells_[static_cast<size_t>(col) + 1] = Cell{"", {}, 0, 0};
      widened = true;
    }
    return true;
  }

  // Writes a character of `width` columns (1 or 2) at `col`; the halves of
  // wide characters it covers are blanked.
  void place(const std::string& text, const std::vector<int32_t>& codePoints, int col, int width) {
    splitAt(col, width);
    cells_[static_cast<size_t>(col)] = Cell{text, codePoints, width, 0};
    if (width == 2) cells_[static_cast<size_t>(col) + 1] = Cell{"", {}, 0, 0};
  }

  void blank(int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, size());
    if (from >= to) return;
    splitAt(from, to - from);
    for (int col = from; col < to; ++col) cells_[static_cast<size_t>(col)] = Cell();
  }

  // The characters of columns [from, to), right halves adding nothing.
  std::string text(int from = 0, int to = -1) const {
    if (to < 0 || to > size()) to = size();
    std::string out;
    for (int col = std::max(from, 0); col < to; ++col) out += at(col).text;
    return out;
  }
  // For every byte of text(): the column of the cell it belongs to.
  std::vector<int> byteColumns() const {
    std::vector<int> out;
    for (int col = 0; col < size(); ++col) out.insert(out.end(), at(col).text.size(), col);
    return out;
  }

 private:
  // The wide characters that cells [col, col + n) cut into are blanked.
  void splitAt(int col, int n) {
    if (col > 0 && col < size() && at(col).width == 0) cells_[static_cast<size_t>(col) - 1] = Cell();
    int last = col + n - 1;
    if (last >= 0 && last + 1 < size() && at(last).width == 2) cells_[static_cast<size_t>(last) + 1] = Cell();
  }

  std::vector<Cell> cells_;
};

}  // namespace cells
