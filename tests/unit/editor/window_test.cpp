// Where the line editor's window stands and what it writes: after every
// command of random key sequences the cursor stands on a unit start inside
// the window, the window's edge on a column start, and the window has
// moved only as far as the command's rule asks; and a key writes only the
// columns it changed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/history.h"
#include "editor/keymap.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/completing_editor.h"

namespace {

using namespace keys;

// ---- The rules, checked around the commands themselves -------------------------

// How a command may move the window.
enum class Rule {
  Motion,  // buffer unchanged: a cursor leaving on the left keeps its column,
           // on the right the unit under it becomes the last one shown
  Typing,  // a character typed: as a motion to the right
  Edit,    // on the left the cursor goes to the first column, on the right
           // it may stand behind the last one
  Recall,  // a new line, shown as if typed afresh
  Any,     // only the invariant
};

struct Before {
  int pos, left, column, length;
};

std::vector<std::string> ruleFaults;

void fault(const LineEditor& e, const Before& b, const std::string& what) {
  if (ruleFaults.size() >= 5) return;
  ruleFaults.push_back(what + ": before pos " + std::to_string(b.pos) + " left " + std::to_string(b.left) +
                       " column " + std::to_string(b.column) + ", after pos " + std::to_string(e.cursor()) +
                       " left " + std::to_string(e.windowLeft()) + " width " +
                       std::to_string(e.windowColumns()));
}

// The columns of the unit at `at`; none behind the line, where the cursor
// may stand in the free column behind the window.
int unitColumns(const EditBuffer& line, int at) {
  return at < line.length ? line.columns(at, at + line.unitSize(at)) : 0;
}

void checkInvariant(const LineEditor& e, const Before& b) {
  const EditBuffer& line = e.line();
  const int pos = e.cursor(), left = e.windowLeft();
  if (pos < 0 || pos > line.length || !line.isUnitStart(pos)) fault(e, b, "cursor off a unit start");
  if (left < 0 || left > pos || line.columnStart(left) != left) fault(e, b, "window edge off a column start");
  if (e.cursorColumn() < 0 || e.cursorColumn() > e.windowColumns()) fault(e, b, "cursor outside the window");
}

// The window stays unless the cursor left it; then it moves just far
// enough.
void checkRightward(const LineEditor& e, const Before& b, int reach) {
  const EditBuffer& line = e.line();
  const int pos = e.cursor();
  if (line.columns(b.left, pos) + reach <= e.windowColumns()) {
    if (e.windowLeft() != b.left) fault(e, b, "window moved with the cursor inside it");
  } else if (e.cursorColumn() + reach != e.windowColumns()) {
    fault(e, b, "window moved more than the cursor needs");
  }
}

void checkRule(Rule rule, const LineEditor& e, const Before& b) {
  checkInvariant(e, b);
  const EditBuffer& line = e.line();
  const int pos = e.cursor();
  if (line.rejoined() || rule == Rule::Any) return;
  // A command with nothing to do (forward-char at the end, say) leaves all
  // as it was.
  if (pos == b.pos && line.length == b.length && e.windowLeft() == b.left) return;
  switch (rule) {
    case Rule::Motion:
    case Rule::Typing:
      if (rule == Rule::Motion && line.length != b.length) fault(e, b, "a motion changed the line");
      if (pos >= b.left) {
        checkRightward(e, b, unitColumns(line, pos));
      } else if (b.column + unitColumns(line, pos) > e.windowColumns()) {
        // Kept, the column would cut the unit under the cursor.
        const int reach = e.cursorColumn() + unitColumns(line, pos);
        if (reach > e.windowColumns() || (reach != e.windowColumns() && e.windowLeft() != 0))
          fault(e, b, "cursor left the window with its unit cut");
      } else if (e.cursorColumn() != b.column && e.windowLeft() != 0) {
        fault(e, b, "cursor left the window without keeping its column");
      }
      break;
    case Rule::Edit:
      if (pos >= b.left) {
        checkRightward(e, b, 0);
      } else if (e.windowLeft() != pos) {
        fault(e, b, "cursor left the window but not to its first column");
      }
      break;
    case Rule::Recall:
      if (line.columns(0, pos) <= e.windowColumns() ? e.windowLeft() != 0
                                                    : e.cursorColumn() != e.windowColumns())
        fault(e, b, "a recalled line not shown as typed");
      break;
    case Rule::Any:
      break;
  }
}

template <EditCommand command, Rule rule>
EditResult watched(int key, LineEditor& editor) {
  const Before before{editor.cursor(), editor.windowLeft(), editor.cursorColumn(), editor.line().length};
  const EditResult result = command(key, editor);
  checkRule(rule, editor, before);
  return result;
}

struct Watch {
  int key;
  EditCommand command;
};

// The keys of the random runs with their commands wrapped in the checks;
// the map is global, so the old commands come back at the end.
class WatchedKeys {
 public:
  WatchedKeys() {
    initKeyMap();
    const Watch watches[] = {
        {Left, watched<edit::backwardChar, Rule::Motion>},
        {Right, watched<edit::forwardChar, Rule::Motion>},
        {Home, watched<edit::beginningOfLine, Rule::Motion>},
        {End, watched<edit::endOfLine, Rule::Motion>},
        {AltB, watched<edit::backwardWord, Rule::Motion>},
        {AltF, watched<edit::forwardWord, Rule::Motion>},
        {'a', watched<edit::insertSelf, Rule::Typing>},
        {' ', watched<edit::insertSelf, Rule::Typing>},
        {'"', watched<edit::insertSelf, Rule::Typing>},
        {Delete, watched<edit::deleteChar, Rule::Edit>},
        {CtrlK, watched<edit::killLine, Rule::Edit>},
        {CtrlU, watched<edit::killToBeginning, Rule::Edit>},
        {CtrlW, watched<edit::unixWordRubout, Rule::Edit>},
        {CtrlY, watched<edit::yank, Rule::Edit>},
        {Escape, watched<edit::killWholeLine, Rule::Edit>},
        {CtrlL, watched<edit::clearScreen, Rule::Edit>},
        {Up, watched<edit::previousHistory, Rule::Recall>},
        {Down, watched<edit::nextHistory, Rule::Recall>},
        {Backspace, watched<edit::backwardDeleteChar, Rule::Any>},
        {CtrlT, watched<edit::swapChar, Rule::Any>},
        {Tab, watched<edit::completeOrList, Rule::Any>},
        {CtrlV, watched<edit::quote, Rule::Any>},
    };
    for (const Watch& w : watches) {
      saved.push_back({w.key, keyMap[w.key]});
      keyMap[w.key] = w.command;
    }
  }
  ~WatchedKeys() {
    for (const Watch& w : saved) keyMap[w.key] = w.command;
  }
  WatchedKeys(const WatchedKeys&) = delete;
  WatchedKeys& operator=(const WatchedKeys&) = delete;

 private:
  std::vector<Watch> saved;
};

// Keys drawn from `pool`, in windows of 2 to 20 columns, with history
// entries and completion candidates wider than the window.
void runWatched(const std::vector<std::vector<int>>& pool, const Names& names) {
  WatchedKeys watching;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    ruleFaults.clear();
    std::mt19937 random(seed);
    CompletingEditor e(2 + static_cast<int>(seed % 19));
    e.files = names;
    e.commands = names;
    for (const std::string& entry : names) e.recall().history().appendCopy(String(entry.c_str()));
    for (int i = 0; i < 1500; ++i) e.add(pool[random() % pool.size()]);
    e.run();
    ASSERT_TRUE(ruleFaults.empty()) << ruleFaults.front();
    ASSERT_TRUE(e.faults.empty()) << e.faults.front();
  }
  yankBuffer.release();
}

const std::vector<std::vector<int>> editingKeys = {
    {'a'}, {'a'}, {' '}, {'"'}, {Left}, {Left}, {Right}, {Right}, {Home}, {End}, {AltB}, {AltF},
    {Delete}, {Backspace}, {CtrlK}, {CtrlU}, {CtrlW}, {CtrlY}, {CtrlY}, {Escape}, {CtrlL}, {Up},
    {Down}, {CtrlT}, {Tab}, {CtrlV, CtrlA},
};

TEST(WindowRules, HoldAfterEveryCommandInShiftJis) {
  std::vector<std::vector<int>> pool = editingKeys;
  for (int key : {0x82A0, 0x889F, 0x82}) pool.push_back({key});
  runWatched(pool, {"a\x82\xa0" "b", std::string(25, 'a') + "\x82\xa0", "ab \x82\xa0\x82\xa2", "\x01z"});
}

TEST(WindowRules, HoldAfterEveryCommandInUtf8) {
  TextEncodingScope utf8(TextEncoding::Utf8);
  std::vector<std::vector<int>> pool = editingKeys;
  // A wide character, an accented one, a mark to join the one before, an
  // emoji, and a lone lead byte.
  for (const char* text : {"\xe3\x81\x82", "\xc3\xa9", "\xcc\x81", "\xf0\x9f\x98\x80", "\xe3"})
    pool.push_back(keysOf(text, false));
  runWatched(pool, {"a\xe3\x81\x82" "b", std::string(25, 'a') + "\xf0\x9f\x98\x80", "e\xcc\x81 x"});
}

// ---- What a key writes ----------------------------------------------------------

// Counts the bytes and the left moves every key's drawing takes.
class CountingEditor : public ScreenEditor {
 public:
  using ScreenEditor::ScreenEditor;
  void putChar(char c) override {
    ++bytes;
    ScreenEditor::putChar(c);
  }
  void moveLeft(int n) override {
    if (n > 0) lefts += n;
    ScreenEditor::moveLeft(n);
  }
  // Before each key: what the one before it drew.
  int getKey() override {
    drawn.push_back({bytes, lefts});
    bytes = lefts = 0;
    return ScreenEditor::getKey();
  }

  struct Drawn {
    int bytes, lefts;
  };
  std::vector<Drawn> drawn;

 private:
  int bytes = 0, lefts = 0;
};

std::vector<int> seq(const std::string& text, std::vector<int> more = {}) { return keysOf(text) + more; }

TEST(WindowDrawing, AKeyWritesOnlyTheColumnsItChanged) {
  struct Case {
    const char* name;
    int width;
    std::vector<int> keys;
    int bytes, lefts;  // for the last key
  };
  const Case cases[] = {
      {"typing at the end writes the character", 20, seq("abc"), 1, 0},
      {"left writes nothing", 20, seq("abc", {Left}), 0, 1},
      {"right writes the character it passes", 20, seq("abcd", {Home, Right}), 1, 0},
      {"home writes nothing", 20, seq("abcd", {Home}), 0, 4},
      {"end writes what it passes", 20, seq("abcd", {Home, End}), 4, 0},
      {"a key that changes nothing writes nothing", 20, seq("abc", {Right}), 0, 0},
      {"typing in the middle writes the rest of the line", 20, seq("abcd", {Left, Left}) + seq("x"), 3, 2},
      {"delete blanks the column the line gave up", 20, seq("abcd", {Home, Delete}), 4, 4},
      {"backspace at the end", 20, seq("abc", {Backspace}), 1, 2},
      {"kill-line blanks what it cut", 20, seq("abcd", {Home, Right, CtrlK}), 3, 3},
      {"swap-char writes the two characters", 20, seq("abc", {CtrlT}), 2, 2},
      {"swap-char in the middle", 20, seq("abcd", {Left, Left, CtrlT}), 2, 1},
      {"yank writes the text it puts in", 20, seq("ab", {CtrlW, CtrlY}), 2, 0},
      {"a scroll by one column writes the window again", 10, seq("abcdefghijk"), 10, 10},
      {"end of a long line writes the window once", 10, seq("0123456789abcdef", {Home, End}), 10, 0},
      {"clear-screen writes the line whole", 20, seq("abc", {Left, CtrlL}), 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingEditor e(c.width);
    yankBuffer.release();
    e.add(c.keys);
    e.run();
    ASSERT_GE(e.drawn.size(), 2u);
    EXPECT_EQ(e.drawn.back().bytes, c.bytes);
    EXPECT_EQ(e.drawn.back().lefts, c.lefts);
    EXPECT_TRUE(e.faults.empty());
  }
  yankBuffer.release();
}

// While more keys are there, nothing is drawn: the line is drawn once when
// they have run, and the screen is then the one that drawing after every
// key leaves.
TEST(WindowDrawing, KeysThatWaitAreDrawnOnceTheyHaveRun) {
  struct Case {
    const char* name;
    TextEncoding encoding;
    int width;
    std::vector<int> keys;
  };
  const std::string kana = "\xe3\x81\x82\xe3\x81\x84";
  const Case cases[] = {
      {"a long line", TextEncoding::ShiftJis, 20, seq(std::string(3000, 'x'))},
      {"edits and motions", TextEncoding::ShiftJis, 12,
       seq("print abcdefghijklmnop", {Home, Right, Right}) + seq("xy", {End, Backspace, CtrlW, Left})},
      {"back to the start of a long line", TextEncoding::ShiftJis, 10, seq(std::string(50, 'a'), {Home})},
      {"double-byte characters", TextEncoding::ShiftJis, 9, seq("ab\x82\xa0\x82\xa2" "cd\x82\xa4", {Left})},
      {"UTF-8 characters across the edge", TextEncoding::Utf8, 9,
       keysOf("a" + kana + kana + kana + "e\xcc\x81", false) + std::vector<int>{Home, Right}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEncodingScope encoding(c.encoding);
    CountingEditor each(c.width), once(c.width);
    once.pasted = true;
    each.add(c.keys);
    once.add(c.keys);
    each.run();
    once.run();
    EXPECT_EQ(once.last.logical, each.last.logical);
    EXPECT_EQ(once.last.pos, each.last.pos);
    EXPECT_EQ(once.last.left, each.last.left);
    EXPECT_EQ(once.row.text(0, c.width + 1), each.row.text(0, c.width + 1));
    int written = 0;
    for (const CountingEditor::Drawn& drawn : once.drawn) written += drawn.bytes;
    // One window of characters, each of at most three bytes.
    EXPECT_LE(written, 3 * c.width);
    EXPECT_TRUE(once.faults.empty());
    EXPECT_TRUE(each.faults.empty());
  }
}

}  // namespace
