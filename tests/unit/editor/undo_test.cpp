// Undo: each change to the line is taken back in turn, a run of typed
// characters as one, as far as the line the editing began with; the
// screen stays in step throughout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/history.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/completing_editor.h"
#include "tests/unit/editor/editor_scopes.h"

namespace {

using namespace keys;

// F4 undoes in these tests; no key does by default.
const int Undo = 0x13E;

std::vector<int> seq(const std::string& text, std::vector<int> more = {}) { return keysOf(text) + more; }

TEST(Undo, TakesBackOneChangeAtATime) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string line;
    int pos;
  };
  const Case cases[] = {
      {"a typed run goes at once", seq("abc def", {Undo}), "", 0},
      {"a motion ends the run", seq("ab", {Left}) + seq("c", {Undo}), "ab", 1},
      {"each deletion is a change", seq("abc", {Backspace, Backspace, Undo}), "ab", 2},
      {"then the one before", seq("abc", {Backspace, Backspace, Undo, Undo}), "abc", 3},
      {"and the typing", seq("abc", {Backspace, Backspace, Undo, Undo, Undo}), "", 0},
      {"no further than the start", seq("x", {Undo, Undo, Undo}), "", 0},
      {"typing after a deletion is a run of its own", seq("ab", {Backspace}) + seq("cd", {Undo}), "a", 1},
      {"a cut comes back with the cursor where it stood", seq("hello world", {Home, CtrlK, Undo}),
       "hello world", 0},
      {"a cut word", seq("ls abc", {CtrlW, Undo}), "ls abc", 6},
      {"a yank goes again", seq("ab", {CtrlW, CtrlY, CtrlY, Undo}), "ab", 2},
      {"a swap", seq("ab", {CtrlT, Undo}), "ab", 2},
      {"a cleared line", seq("gone", {Escape, Undo}), "gone", 4},
      {"typing in the middle", seq("ad", {Left}) + seq("bc", {Undo}), "ad", 1},
  };
  KeyScope undo(Undo, edit::undo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    yankBuffer.release();
    ScreenEditor e(40);
    e.add(c.keys);
    e.run();
    EXPECT_EQ(e.last.logical, c.line);
    EXPECT_EQ(e.last.pos, c.pos);
    EXPECT_TRUE(e.faults.empty());
  }
  yankBuffer.release();
}

// The line given to the editor is where undo stops.
TEST(Undo, StopsAtTheLineTheEditingBeganWith) {
  KeyScope undo(Undo, edit::undo);
  ScreenEditor e(40);
  e.add(seq("xy", {Undo, Undo}));
  String line("start ");
  e.run(line);
  EXPECT_EQ(e.last.logical, "start ");
}

TEST(Undo, ARecalledLineAndACompletionAreChangesToo) {
  KeyScope undo(Undo, edit::undo);
  ScreenEditor recall(40);
  recall.recall().history().appendCopy(String("older"));
  recall.add(seq("ab", {Up, Undo}));
  recall.run();
  EXPECT_EQ(recall.last.logical, "ab");
  CompletingEditor completing;
  completing.files = {"alpha.txt"};
  completing.add(seq("x al", {Tab, Undo}));
  completing.run();
  EXPECT_EQ(completing.last.logical, "x al");
  EXPECT_TRUE(completing.faults.empty());
}

// What comes back is the bytes the line held, in the units it had: in
// Shift-JIS a lone lead byte typed before a letter stays apart from it, in
// UTF-8 a mark goes back onto its letter.
TEST(Undo, PutsBackTheUnitsTheLineHad) {
  KeyScope undo(Undo, edit::undo);
  struct Case {
    const char* name;
    TextEncoding encoding;
    std::vector<int> keys;
    std::string line;
    std::string kinds;
  };
  const Case cases[] = {
      {"a lead byte and a letter typed apart", TextEncoding::ShiftJis, {0x82, 'A', ' ', Home, CtrlK, Undo},
       "\x82" "A ", "000"},
      {"a double-byte character", TextEncoding::ShiftJis, {0x82A0, 'b', Home, Delete, Undo}, "\x82\xa0" "b", "120"},
      {"a letter and its mark", TextEncoding::Utf8, keysOf("xe\xcc\x81", false) + std::vector<int>{Backspace, Undo},
       "xe\xcc\x81", "0033"},
      {"a wide character", TextEncoding::Utf8, keysOf("\xe3\x81\x82z", false) + std::vector<int>{Home, Delete, Undo},
       "\xe3\x81\x82z", "1230"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEncodingScope encoding(c.encoding);
    ScreenEditor e(20);
    e.add(c.keys);
    e.run();
    EXPECT_EQ(e.last.logical, c.line);
    EXPECT_EQ(e.last.kinds, c.kinds);
    EXPECT_TRUE(e.faults.empty());
  }
}

// A long line in a narrow window: the window follows the cursor that
// undo puts back, on the left as on the right.
TEST(Undo, TheWindowFollowsTheCursorItPutsBack) {
  KeyScope undo(Undo, edit::undo);
  ScreenEditor e(10);
  e.add(seq(std::string(30, 'a') + "bcd", {Home, CtrlK, Undo}));
  e.run();
  EXPECT_EQ(e.last.pos, 0);
  EXPECT_EQ(e.last.left, 0);
  EXPECT_EQ(e.last.window, "aaaaaaaaaa");
  ScreenEditor end(10);
  end.add(seq("0123456789abcdef", {CtrlU, Undo}));
  end.run();
  EXPECT_EQ(end.last.pos, 16);
  EXPECT_EQ(end.last.window, "6789abcdef");
  EXPECT_TRUE(e.faults.empty());
  EXPECT_TRUE(end.faults.empty());
}

// Random keys with undo among them: the screen stays in step, and undoing
// every change gives the empty line back.
TEST(Undo, RandomChangesAllComeBack) {
  KeyScope undo(Undo, edit::undo);
  std::vector<std::vector<int>> pool = {{'a'}, {'b'}, {' '}, {0x82A0}, {Left}, {Right}, {Home}, {End},
                                        {Backspace}, {Delete}, {CtrlK}, {CtrlW}, {CtrlY}, {CtrlT},
                                        {Escape}, {CtrlU}, {Undo}};
  runRandomKeys(pool, 4);
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    ScreenEditor e(8 + static_cast<int>(seed % 7));
    for (int i = 0; i < 300; ++i) e.add(pool[random() % (pool.size() - 1)]);
    e.add(times(400, Undo));
    e.run();
    EXPECT_EQ(e.last.logical, "");
    EXPECT_TRUE(e.faults.empty());
  }
  yankBuffer.release();
}

}  // namespace
