// A LineEditor for tests: keys come from a list, and what the editor writes
// lands in a model of the edit window's screen row (one byte per cell, or
// UTF-8 characters in cells as a UTF-8 terminal places them when the text
// is UTF-8). Before every key it checks that the screen and the buffer are
// in step: the cursor stands in the column of `pos`, every window column
// shows what the buffer says it should, and nothing was ever written past
// the window or moved left of it.
#pragma once

// A fault is a test failure; a fuzz target defines SCREEN_EDITOR_FAULT
// before the include to stop at the first one instead.
#ifndef SCREEN_EDITOR_FAULT
#include <gtest/gtest.h>
#define SCREEN_EDITOR_FAULT(what) ADD_FAILURE() << (what)
#define SCREEN_EDITOR_TESTS
#endif

#include <deque>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/keymap.h"
#include "editor/line_editor.h"
#include "tests/common/cell_row.h"

namespace keys {
enum : int {
  CtrlA = 0x01, CtrlB = 0x02, CtrlC = 0x03, CtrlD = 0x04, CtrlE = 0x05, CtrlF = 0x06,
  Backspace = 0x08, Tab = 0x09, CtrlK = 0x0B, CtrlL = 0x0C, Enter = 0x0D, CtrlT = 0x14,
  CtrlU = 0x15, CtrlV = 0x16, CtrlW = 0x17, CtrlX = 0x18, CtrlY = 0x19, CtrlZ = 0x1A,
  Escape = 0x1B, Del = 0x7F, AltF = 0x121, AltB = 0x130, Home = 0x147, Up = 0x148,
  Left = 0x14B, Right = 0x14D, End = 0x14F, Down = 0x150, Delete = 0x153,
  CtrlLeft = 0x173, CtrlRight = 0x174, F1 = 0x13B, AltD = 0x120, AltU = 0x116, AltL = 0x126,
  AltC = 0x12E,
};
}  // namespace keys

// The key codes of a text, each byte one key (in Shift-JIS a lead byte and
// the byte after it one double-byte key when `pairs`).
inline std::vector<int> keysOf(const std::string& text, bool pairs = true) {
  std::vector<int> out;
  pairs = pairs && textEncoding() == TextEncoding::ShiftJis;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = static_cast<unsigned char>(text[i]);
    if (pairs && isLeadByte(c) && i + 1 < text.size()) {
      out.push_back(c * 256 + static_cast<unsigned char>(text[++i]));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::vector<int> times(int n, int key) { return std::vector<int>(n, key); }

class ScreenEditor : public LineEditor {
 public:
  explicit ScreenEditor(int columns = 20) : LineEditor(commandFor), windowWidth(columns) { initKeyMap(); }

  void type(const std::string& text) { add(keysOf(text)); }
  void add(const std::vector<int>& codes) { pending.insert(pending.end(), codes.begin(), codes.end()); }
  void add(int code) { pending.push_back(code); }

  // Edits one line from the queued keys; the input ends when they run out.
  int run(String& line) {
    int result = editLine(line);
    return result;
  }
  int run() {
    String line;
    return run(line);
  }
  // Runs `look` on a line that starts as `text`, the cursor moved to byte
  // `at`, as a command would see them; then the line ends.
  void lookAt(const std::string& text, int at, const std::function<void(LineEditor&)>& look) {
    probe = [at, look](LineEditor& editor) {
      editor.moveCursor(at);
      look(editor);
    };
    String line(text.c_str());
    run(line);
  }

  // With `pasted`, every queued key but the last is already there when the
  // key before it has run, as the keys of a paste are: the screen is only
  // in step once they have all run.
  bool keyWaiting() const override { return pasted && !pending.empty(); }

  // A paste the terminal marked: its key, and its text for pastedText.
  void addPaste(const std::string& text) {
    add(PastedKey);
    pastes.push_back(text);
  }
  std::string pastedText() override {
    if (pastes.empty()) return std::string();
    std::string text = pastes.front();
    pastes.pop_front();
    return text;
  }
  std::deque<std::string> pastes;

  int getKey() override {
    if (probe) {
      const std::function<void(LineEditor&)> look = std::move(probe);
      probe = nullptr;
      look(*this);
      refresh();
    }
    if (!keyWaiting()) checkInStep();
    if (pending.empty()) {
      snapshot();
      return -1;
    }
    int key = pending.front();
    pending.pop_front();
    return key;
  }
  void putChar(char c) override {
    // A newline starts a listing below the line (completion); it runs up
    // to the next prompt, which starts a fresh row.
    if (c == '\n' || listing) {
      listing = true;
      listed += c;
      return;
    }
    if (!utf8) {
      putCell(std::string(1, c), {}, 1);
      return;
    }
    std::vector<int32_t> points;
    decoder.feed(static_cast<unsigned char>(c), points);
    for (int32_t point : points) putCodePoint(point);
  }
  void setColor(const std::string& parameters) override { color = parameters; }
  void moveLeft(int n) override {
    if (n <= 0) return;
    column -= n;
    if (column < 0) fault("moved " + std::to_string(-column) + " columns left of the window");
  }
  void beginLine() override {
    freshRow();
    showPrompt();
  }
  int showPrompt() override {
    if (listing) {
      freshRow();
      listing = false;
    }
    ++promptsShown;
    setWidth(windowWidth);
    return windowColumns() + 1;
  }
  void clearScreen() override { freshRow(); }

  // The window columns as shown, trailing blanks dropped.
  std::string window() const {
    std::string shown = row.text(0, windowColumns());
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
  }
  // What the window should show for the buffer as it is: its units from
  // `left` on, as many as fit, "^" for one whose first half lies left of
  // the window and "$" for one whose second half lies right of it.
  std::string expectedWindow() const {
    const EditBuffer& edited = line();
    const int columnsShown = windowColumns();
    std::string expected;
    int k = 0;
    int i = windowLeft();
    if (i < edited.length && edited.kindAt(i) == SecondHalf) {
      expected += '^';
      k = 1;
      i += unitBytes(i);
    }
    while (k < columnsShown && i < edited.length) {
      int size = unitBytes(i);
      int columns = edited.kindAt(i) == FirstHalf ? 2 : 1;
      if (k + columns > columnsShown) {
        expected += '$';
        k = columnsShown;
        break;
      }
      expected += edited.kindAt(i) == StandIn ? std::string("\xEF\xBF\xBD") : std::string(edited.chars + i, size);
      k += columns;
      i += size;
    }
    appendSuggestion(expected, k);
    appendShownText(expected, k, heldNotice().c_str());
    return expected.substr(0, expected.find_last_not_of(' ') + 1);
  }
  // The suggestion follows the line with as many whole characters as fit
  // behind the k columns it takes, each as the line would show it; the
  // notice of held lines follows that.
  void appendSuggestion(std::string& expected, int& k) const {
    appendShownText(expected, k, const_cast<ScreenEditor*>(this)->suggestion().text());
  }
  void appendShownText(std::string& expected, int& k, const char* text) const {
    for (const char* p = text; *p != '\0';) {
      const EditBuffer::Shown character = EditBuffer::shownAt(p);
      k += character.columns;
      if (k > windowColumns()) break;
      String piece;
      EditBuffer::appendShown(piece, p, character);
      expected += std::string(piece.text(), piece.length());
      p += character.size;
    }
    k = std::min(k, windowColumns());
  }
  // The colour a window column was written in.
  std::string colorAt(int at) const { return colors[static_cast<size_t>(at)]; }
  // The bytes of the unit at i, read from the kinds.
  int unitBytes(int i) const {
    const EditBuffer& edited = line();
    int end = i + 1;
    if (edited.kindAt(i) == FirstHalf && end < edited.length && edited.kindAt(end) == SecondHalf) ++end;
    while (end < edited.length && edited.kindAt(end) == Continuation) ++end;
    return end - i;
  }
  std::string text() const {
    return line().chars ? std::string(line().chars, line().length) : std::string();
  }

  void checkInStep() {
    const EditBuffer& edited = line();
    const int at = cursor(), edge = windowLeft();
    // While the editor shows something instead of the line (the
    // incremental search), the window does not show the buffer.
    if (!edited.allocated() || !checking || showsInstead()) return;
    std::ostringstream state;
    state << "pos " << at << " left " << edge << " length " << edited.length << " width " << windowColumns();
    if (edge < 0 || edge > at || at > edited.length) fault("window out of range: " + state.str());
    if (at < edited.length && (edited.kindAt(at) == SecondHalf || edited.kindAt(at) == Continuation))
      fault("cursor inside a unit: " + state.str());
    if (edge < edited.length && edited.kindAt(edge) == Continuation) fault("window edge inside a column: " + state.str());
    if (column != cursorColumn()) {
      fault("terminal cursor at column " + std::to_string(column) + ", " + state.str());
    }
    if (cursorColumn() > windowColumns()) fault("cursor behind the window: " + state.str());
    if (window() != expectedWindow()) {
      fault("screen '" + window() + "' but buffer shows '" + expectedWindow() + "', " + state.str());
    }
  }

  // The state when the keys ran out, before the input ended.
  struct Snapshot {
    std::string bytes;    // the buffer in display form
    std::string logical;  // the line it gives
    std::string window;
    int pos = 0;
    int left = 0;
    std::vector<std::string> colors;  // of the window's columns
    std::string kinds;  // of the buffer's bytes, as digits
  } last;

  void snapshot() {
    if (!line().allocated()) return;
    last.bytes = text();
    String logical;
    line().copyOut(0, line().length, logical);
    last.logical = std::string(logical.text(), logical.length());
    last.window = window();
    last.pos = cursor();
    last.left = windowLeft();
    last.colors.assign(colors.begin(), colors.begin() + windowColumns());
    last.kinds.clear();
    for (int i = 0; i < line().length; ++i) last.kinds += static_cast<char>('0' + line().cellKinds[i]);
  }

  std::deque<int> pending;
  bool utf8 = textEncoding() == TextEncoding::Utf8;
  cells::CellRow row = cells::CellRow(400);
  std::vector<std::string> colors = std::vector<std::string>(400);
  std::string color;  // the one bytes are written in now
  cells::Utf8Decoder decoder;
  int column = 0;  // of the terminal's cursor
  int windowWidth;
  int promptsShown = 0;
  std::string listed;  // what listings wrote, newlines included
  bool listing = false;
  bool checking = true;
  bool pasted = false;
  std::vector<std::string> faults;
  std::function<void(LineEditor&)> probe;  // run at the first key

 private:
  void freshRow() {
    row = cells::CellRow(400);
    colors.assign(400, std::string());
    decoder = cells::Utf8Decoder();
    column = 0;
  }
  // A code point that continues the character left of the cursor joins it
  // (widening it perhaps); any other takes cells of its own.
  void putCodePoint(int32_t point) {
    bool widened = false;
    if (row.join(point, column - 1, widened)) {
      if (widened && column >= windowColumns()) fault("a character widened past the window at column " + std::to_string(column));
      if (widened) ++column;
      return;
    }
    int columns = cells::CellRow::clusterWidth({point});
    if (columns > 0) putCell(cells::encodeUtf8(point), {point}, columns);
  }
  void putCell(const std::string& text, const std::vector<int32_t>& points, int columns) {
    if (column < 0 || column + columns > windowColumns()) {
      fault("wrote '" + text + "' at column " + std::to_string(column));
    }
    if (column >= 0 && column + columns <= row.size()) {
      row.place(text, points, column, columns);
      for (int k = column; k < column + columns; ++k) colors[static_cast<size_t>(k)] = color;
    }
    column += columns;
  }

  void fault(const std::string& what) {
    if (faults.size() < 5) SCREEN_EDITOR_FAULT(what);
    faults.push_back(what);
  }
};

// Keys for an editor, and what they should leave.
struct Scenario {
  const char* name;
  int width;
  std::vector<int> keys;
  std::string line;    // the logical line when the keys have run
  int pos;
  int left;
  std::string window;  // trailing blanks dropped
  const char* yanked;  // null: not checked
};

#ifdef SCREEN_EDITOR_TESTS
// Runs the keys in a fresh editor and checks the line, the cursor, the
// window, the yank buffer and that screen and buffer stayed in step.
inline void runScenario(const Scenario& s) {
  SCOPED_TRACE(s.name);
  ScreenEditor e(s.width);
  yankBuffer.release();
  e.add(s.keys);
  EXPECT_EQ(e.run(), -1);
  EXPECT_EQ(e.last.logical, s.line);
  EXPECT_EQ(e.last.pos, s.pos);
  EXPECT_EQ(e.last.left, s.left);
  EXPECT_EQ(e.last.window, s.window);
  if (s.yanked != nullptr) {
    EXPECT_EQ(std::string(yankBuffer.text(), yankBuffer.length()), s.yanked);
  }
  EXPECT_TRUE(e.faults.empty());
  yankBuffer.release();
}

// Keys drawn at random from a pool of key sequences, 3000 for each of 40
// seeds, in windows from `narrowest` columns on: screen and buffer must
// stay in step throughout.
inline void runRandomKeys(const std::vector<std::vector<int>>& pool, int narrowest) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    ScreenEditor e(narrowest + static_cast<int>(seed % 13));
    for (int i = 0; i < 3000; ++i) e.add(pool[random() % pool.size()]);
    e.run();
    ASSERT_TRUE(e.faults.empty()) << e.faults.front();
  }
  yankBuffer.release();
}
#endif
