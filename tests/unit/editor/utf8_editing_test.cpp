// The line editor on UTF-8 text: the edit buffer's units and columns, and
// the editor's keys, window and edge marks through the screen model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/completion.h"
#include "editor/edit_buffer.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/completing_editor.h"
#include "tests/unit/editor/screen_editor.h"

namespace {

using namespace keys;

const std::string eAcute = "\xc3\xa9";            // é, two bytes, one column
const std::string hiraganaA = "\xe3\x81\x82";     // あ, three bytes, two columns
const std::string kana = "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a";  // あいうえお
const std::string grin = "\xf0\x9f\x98\x80";      // an emoji, four bytes, two columns
const std::string acute = "\xcc\x81";             // a combining acute accent
const std::string standIn = "\xef\xbf\xbd";       // what the screen shows for a bad byte
const std::string flagLetter = "\xf0\x9f\x87\xaf";  // a regional indicator

std::string marks(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += acute;
  return out;
}

class Utf8Test : public ::testing::Test {
  TextEncodingScope utf8{TextEncoding::Utf8};
};

std::string bytes(const EditBuffer& b) { return std::string(b.chars, b.length); }

// Kinds as digits: 0 one column, 1 and 2 the halves of two, 3 a further
// byte, 4 a stand-in.
std::string kinds(const EditBuffer& b) {
  std::string out;
  for (int i = 0; i < b.length; ++i) out += static_cast<char>('0' + b.cellKinds[i]);
  return out;
}

std::string logical(const EditBuffer& b) {
  String out;
  b.copyOut(0, b.length, out);
  return std::string(out.text(), out.length());
}

// ---- The edit buffer ----------------------------------------------------------

TEST_F(Utf8Test, TextIsStoredAsUnitsAndCopiedBackUnchanged) {
  struct Case {
    std::string text, shown, kinds;
    int width;
  };
  const Case cases[] = {
      {"ls", "ls", "00", 2},
      {eAcute, eAcute, "03", 1},
      {hiraganaA, hiraganaA, "123", 2},
      {grin, grin, "1233", 2},
      {"e" + acute, "e" + acute, "033", 1},
      {"a\x01", "a^A", "012", 3},
      {"\xff", "\xff", "4", 1},
      {"\xe3\x81", "\xe3\x81", "44", 2},             // a character cut short
      {"\xe3\x81\x82\x82", "\xe3\x81\x82\x82", "1234", 3},  // one and a stray byte
      {acute + "a", acute + "a", "430", 2},           // a mark without a base
      {"\x01" + acute, "^A" + acute, "1243", 3},      // a control is no base
      {"\xc2\x85", "\xc2\x85", "43", 1},               // a C1 control
      {"\xe2\x80\x8b", "\xe2\x80\x8b", "433", 1},      // an invisible one
      {"\xd8\x80" "1", "\xd8\x80" "1", "433", 1},       // a sign that shows nothing before its digit
      {"^\xe3\x80\xaf", "^\xe3\x80\xaf", "1233", 2},       // a caret with a wide mark is no control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kinds);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    EXPECT_EQ(b.insertText(c.text.c_str(), 0), static_cast<int>(c.shown.size()));
    EXPECT_EQ(bytes(b), c.shown);
    EXPECT_EQ(kinds(b), c.kinds);
    EXPECT_EQ(logical(b), c.text);
    EXPECT_EQ(b.columns(0, b.length), c.width);
    EXPECT_EQ(EditBuffer::displayWidth(c.text.c_str()), c.width);
  }
}

// A change joins or splits the units beside it; the buffer says so.
TEST_F(Utf8Test, UnitsAreWorkedOutAgainAroundAChange) {
  enum Op { Insert, Remove, Transpose };
  struct Case {
    const char* name;
    std::string before;
    Op op;
    int at;
    std::string text;  // inserted; for Remove its length is the count
    std::string after, kinds;
    bool rejoined;
  };
  const Case cases[] = {
      {"a mark typed after its base", "e", Insert, 1, acute, "e" + acute, "033", true},
      {"a base typed before a mark", acute, Insert, 0, "a", "a" + acute, "033", true},
      {"a letter beside another", "e", Insert, 1, "x", "ex", "00", false},
      {"a wide character between two", "ab", Insert, 1, hiraganaA, "a" + hiraganaA + "b", "01230", false},
      {"a lead byte before its continuation bytes", "\x81\x82", Insert, 0, "\xe3", hiraganaA, "123", true},
      {"the last byte of a mark after its base", "e\xcc", Insert, 2, "\x81", "e" + acute, "033", true},
      {"a control taken from between base and mark", "e\x01" + acute, Remove, 1, "xx", "e" + acute, "033", true},
      {"a third regional indicator pairs with the first",
       flagLetter + flagLetter, Insert, 0, flagLetter, flagLetter + flagLetter + flagLetter, "123333330333", true},
      {"a joiner between two emoji", grin + grin, Insert, 4, "\xe2\x80\x8d",
       grin + "\xe2\x80\x8d" + grin, "12333333333", true},
      {"a mark and a letter change places", acute + "a", Transpose, 0, "", "a" + acute, "033", true},
      {"two letters change places", "ab", Transpose, 0, "", "ba", "00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    b.insertText(c.before.c_str(), 0);
    if (c.op == Insert) b.insertText(c.text.c_str(), c.at);
    if (c.op == Remove) b.removeRange(c.at, static_cast<int>(c.text.size()));
    if (c.op == Transpose) b.transposeUnits(c.at);
    EXPECT_EQ(logical(b), c.after);
    EXPECT_EQ(kinds(b), c.kinds);
    EXPECT_EQ(b.rejoined(), c.rejoined);
  }
}

// The walk after a change stops where the old units begin again: what it
// leaves is what a line typed afresh with the same text holds, for
// changes anywhere, of pieces that join, split and pair with their
// neighbours.
TEST_F(Utf8Test, ChangedLinesHoldTheUnitsOfTheSameLineTypedAfresh) {
  const std::string pieces[] = {"a", " ", "e", acute, hiraganaA, grin, flagLetter, "\xe2\x80\x8d",
                                "\x01", "\xe3", "\x81", "\xff", eAcute, "\xef\xb8\x8f", "^"};
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    for (int step = 0; step < 300; ++step) {
      const int at = static_cast<int>(random() % static_cast<unsigned>(b.length + 1));
      const std::string& piece = pieces[random() % (sizeof pieces / sizeof pieces[0])];
      switch (random() % 4) {
        case 0: b.removeRange(at, 1 + static_cast<int>(random() % 4)); break;
        case 1: b.replaceRange(at, static_cast<int>(random() % 3), piece.c_str()); break;
        case 2: b.transposeUnits(b.boundaryAtOrAfter(at)); break;
        default: b.insertText(piece.c_str(), at); break;
      }
      EditBuffer fresh;
      ASSERT_EQ(fresh.init(), 0);
      fresh.insertText(logical(b).c_str(), 0);
      ASSERT_EQ(bytes(fresh), bytes(b)) << "step " << step;
      ASSERT_EQ(kinds(fresh), kinds(b)) << "step " << step << " bytes " << ::testing::PrintToString(bytes(b));
    }
  }
}

TEST_F(Utf8Test, ColumnsAndPositionsOfAMixedLine) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  b.insertText(("a" + hiraganaA + eAcute + grin + "b").c_str(), 0);  // bytes 0, 1-3, 4-5, 6-9, 10
  ASSERT_EQ(kinds(b), "01230312330");
  EXPECT_EQ(b.columns(0, 11), 7);
  EXPECT_EQ(b.columns(0, 12), 8);  // and the cursor's cell behind the end
  EXPECT_EQ(b.columns(4, 1), -2);
  struct Move {
    int from, n, advanced, retreated;
  };
  // Moving by columns lands behind whole units, or on the second half of a
  // wide one, where a window edge may cut it.
  for (const Move& m : {Move{0, 1, 1, -1}, Move{0, 2, 2, -2}, Move{0, 3, 4, -3}, Move{11, 1, 12, 10},
                        Move{11, 2, 13, 7}, Move{11, 3, 14, 6}, Move{10, 4, 14, 2}, Move{6, 3, 11, 1}}) {
    SCOPED_TRACE(std::to_string(m.from) + " by " + std::to_string(m.n));
    EXPECT_EQ(b.advanceColumns(m.from, m.n), m.advanced);
    EXPECT_EQ(b.retreatColumns(m.from, m.n), m.retreated);
  }
  struct Unit {
    int at, size, before;
  };
  for (const Unit& u : {Unit{0, 1, 1}, Unit{1, 3, 1}, Unit{4, 2, 3}, Unit{6, 4, 2}, Unit{10, 1, 4}, Unit{11, 1, 1}}) {
    SCOPED_TRACE(u.at);
    EXPECT_EQ(b.unitSize(u.at), u.size);
    EXPECT_EQ(b.unitSizeBefore(u.at), u.before);
  }
  EXPECT_EQ(b.boundaryAtOrAfter(2), 4);
  EXPECT_EQ(b.columnStart(3), 2);
  EXPECT_EQ(b.columnStart(5), 4);
}

TEST_F(Utf8Test, KeysInShiftJisFormStillStoreTheirTwoBytes) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  EXPECT_EQ(b.insertKey(0xC3A9, 0), 2);  // a key code of two bytes, as a binding may give
  EXPECT_EQ(bytes(b), eAcute);
  EXPECT_EQ(kinds(b), "03");
}

// ---- The line editor ------------------------------------------------------------

// In UTF-8 every byte is a key of its own (the table below is built before
// any test sets the encoding, so it never pairs bytes).
std::vector<int> seq(const std::string& text, std::vector<int> more = {}) {
  std::vector<int> out = keysOf(text, false);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

const Scenario scenarios[] = {
    {"an accented letter, a wide one, an emoji and a combined one", 20,
     seq(eAcute + hiraganaA + grin + "e" + acute), eAcute + hiraganaA + grin + "e" + acute, 12, 0,
     eAcute + hiraganaA + grin + "e" + acute, nullptr},
    {"left over each character, then typing there", 20,
     seq(eAcute + hiraganaA + grin + "e" + acute) + times(3, Left) + seq("x"),
     eAcute + "x" + hiraganaA + grin + "e" + acute, 3, 0, eAcute + "x" + hiraganaA + grin + "e" + acute, nullptr},
    {"right over each character", 20,
     seq(eAcute + hiraganaA + grin + "e" + acute, {Home}) + times(3, Right) + seq("x"),
     eAcute + hiraganaA + grin + "x" + "e" + acute, 10, 0, eAcute + hiraganaA + grin + "xe" + acute, nullptr},
    {"backspace takes whole characters", 20,
     seq("a" + eAcute + hiraganaA + grin + "e" + acute) + times(4, Backspace), "a", 1, 0, "a", nullptr},
    {"delete takes whole characters", 20,
     seq("a" + eAcute + hiraganaA + grin + "e" + acute, {Home, Right}) + times(3, Delete),
     "ae" + acute, 1, 0, "ae" + acute, nullptr},
    {"a mark typed after its letter joins it", 20, seq("e", {Left}) + seq("x", {Right}) + seq(acute),
     "xe" + acute, 4, 0, "xe" + acute, nullptr},
    {"a mark typed first stands in until a letter comes before it", 20,
     seq(acute, {Left}) + seq("a"), "a" + acute, 3, 0, "a" + acute, nullptr},
    {"a wide character cut by the left edge shows a caret", 10, seq("a" + kana + "x"), "a" + kana + "x", 17,
     2, "^" + kana.substr(3) + "x", nullptr},
    {"one cut by the right edge shows a dollar", 10, seq("a" + kana, {Home}), "a" + kana, 0, 0,
     "a" + kana.substr(0, 12) + "$", nullptr},
    {"end scrolls to a cut character", 10, seq("a" + kana + "x", {Home, End}), "a" + kana + "x", 17, 2,
     "^" + kana.substr(3) + "x", nullptr},
    {"left over a cut character", 10, seq("a" + kana) + times(6, Left), "a" + kana, 0, 0,
     "a" + kana.substr(0, 12) + "$", nullptr},
    {"word motions step over wide words", 20,
     seq(hiraganaA + eAcute + " " + grin + grin, {AltB, AltB}) + seq("x", {AltF}) + seq("y"),
     "x" + hiraganaA + eAcute + " y" + grin + grin, 8, 0, "x" + hiraganaA + eAcute + " y" + grin + grin, nullptr},
    {"unix-word-rubout and yank keep the bytes", 20, seq("ls " + eAcute + grin, {CtrlW, CtrlY, CtrlY}),
     "ls " + eAcute + grin + eAcute + grin, 15, 0, "ls " + eAcute + grin + eAcute + grin, "\xc3\xa9\xf0\x9f\x98\x80"},
    {"swap-char swaps characters of any width", 20, seq(grin + eAcute, {CtrlT}), eAcute + grin, 6, 0,
     eAcute + grin, nullptr},
    {"swap-char that makes a mark join", 20, seq(acute + "a", {CtrlT}), "a" + acute, 3, 0, "a" + acute, nullptr},
    {"kill-line from a wide character", 10, seq("ab" + kana, {Home, Right, Right, CtrlK}), "ab", 2, 0, "ab", nullptr},
    {"1,000 marks on one letter are one character", 10, seq("a" + marks(1000) + "b", {Left, Backspace}),
     "b", 0, 0, "b", nullptr},
    {"bytes that are not UTF-8 are kept, one column each", 10, seq("\xff" "a\x80", {Left, Backspace}),
     "\xff\x80", 1, 0, standIn + standIn, nullptr},
    {"a lead byte cut short by another key keeps its bytes", 10,
     std::vector<int>{0xE3, 0x81, 'z', Left, 0xC3, Left, Right}, "\xe3\x81\xc3z", 3, 0,
     standIn + standIn + standIn + "z", nullptr},
    {"the narrowest window holds a wide character", 1, seq("ab" + hiraganaA + "c", {Home, Right, Right}),
     "ab" + hiraganaA + "c", 2, 2, hiraganaA, nullptr},
    {"left onto a wide character shows it whole in the narrowest window", 1,
     seq("ab" + hiraganaA + "c", {Left, Left}), "ab" + hiraganaA + "c", 2, 2, hiraganaA, nullptr},
    {"the narrowest window scrolls over wide ones", 1, seq(kana + "x"), kana + "x", 16, 13, "^x", nullptr},
    {"transpose inside the narrowest window", 1, seq(kana, {Left, CtrlT}),
     kana.substr(0, 9) + kana.substr(12, 3) + kana.substr(9, 3), 15, 12, kana.substr(9, 3), nullptr},
};

TEST_F(Utf8Test, KeysGiveTheLineTheCursorAndTheScreen) {
  for (const Scenario& s : scenarios) runScenario(s);
}

TEST_F(Utf8Test, TheInputMayEndInsideACharacter) {
  ScreenEditor e(10);
  e.add({'a', 0xF0, 0x9F, 0x98});
  EXPECT_EQ(e.run(), -1);
  EXPECT_TRUE(e.faults.empty());
}

TEST_F(Utf8Test, TheAcceptedLineHoldsTheBytesTyped) {
  ScreenEditor e(10);
  e.add(seq("print " + hiraganaA + grin + "e" + acute + "\xff", {Enter}));
  String line;
  e.run(line);
  EXPECT_EQ(std::string(line.text(), line.length()), "print " + hiraganaA + grin + "e" + acute + "\xff");
  EXPECT_TRUE(e.faults.empty());
}

TEST_F(Utf8Test, InitialTextIsShownByColumns) {
  ScreenEditor e(10);
  String line(("ab" + kana).c_str());
  e.run(line);
  EXPECT_EQ(e.last.left, 2);
  EXPECT_EQ(e.last.window, kana);
  EXPECT_TRUE(e.faults.empty());
}

TEST_F(Utf8Test, TemporaryTextIsCutAtWholeCharacters) {
  ScreenEditor e(10);
  static ScreenEditor* editor;
  static std::string shown;
  editor = &e;
  struct Restore {
    EditCommand saved = commandFor(F1);
    ~Restore() { keyMap[F1] = saved; }
  } restore;
  keyMap[F1] = [](int, LineEditor&) {
    editor->showTemp(String(("b" + kana + "\xff").c_str()));
    shown = editor->window();
    editor->hideTemp();
    return EditContinue;
  };
  e.add(seq("a", {F1}));
  e.run();
  // Wider than the window: it starts at the window's edge, and the fifth
  // wide character would not fit.
  EXPECT_EQ(shown, "b" + kana.substr(0, 12));
  EXPECT_EQ(e.last.window, "");  // the window stays where the text moved it
  EXPECT_EQ(e.last.logical, "a");
  EXPECT_TRUE(e.faults.empty());
}

TEST_F(Utf8Test, WordBeforeTheCursorEndsAtWholeCharacters) {
  struct Case {
    std::string text;
    std::string word;
  };
  for (const Case& c : {Case{"ls " + eAcute + hiraganaA, eAcute + hiraganaA},
                        Case{"ls \"" + grin + " x", "\"" + grin + " x"},
                        Case{"ls" + acute + " x", "x"}}) {
    SCOPED_TRACE(c.word);
    ScreenEditor e;
    String word;
    int start = -1, count = -1;
    e.lookAt(c.text, static_cast<int>(c.text.size()),
             [&](LineEditor& editor) { editor.wordBeforeCursor(word, start, count); });
    EXPECT_EQ(std::string(word.text(), word.length()), c.word);
    EXPECT_EQ(count, static_cast<int>(c.word.size()));
  }
}

// Whole characters, their bytes one by one, marks, joiners, flag letters
// and bytes that are not UTF-8, among the editing keys.
TEST_F(Utf8Test, RandomKeysKeepScreenAndBufferInStep) {
  runRandomKeys({{'a'}, {'e'}, {' '}, {' '}, {'"'}, seq(eAcute), seq(hiraganaA), seq(grin), seq(acute),
                 seq(acute), seq("\xe2\x80\x8d"), seq(flagLetter), seq("\xef\xb8\x8f"), {0xC3}, {0xA9},
                 {0xE3}, {0x81}, {0x82}, {0xF0}, {0x9F}, {0xFF}, {Left}, {Left}, {Right}, {Home}, {End},
                 {Backspace}, {Delete}, {Del}, {CtrlA}, {CtrlB}, {CtrlE}, {CtrlF}, {CtrlK}, {CtrlL},
                 {CtrlT}, {CtrlU}, {CtrlW}, {CtrlY}, {Escape}, {AltF}, {AltB}, {CtrlLeft}, {CtrlRight},
                 {CtrlV}, {Up}},
                1);
}

// ---- Completion ------------------------------------------------------------------

TEST_F(Utf8Test, TheCommonPrefixEndsBetweenCharacters) {
  struct Case {
    std::string a, b;
    int expected;
  };
  for (const Case& c : {Case{eAcute + "a", eAcute + "b", 2}, Case{hiraganaA + "x", hiraganaA, 3},
                        Case{"\xe3\x81\x82", "\xe3\x81\x84", 0},   // one lead and second byte alike
                        Case{"e" + acute, "ex", 0}, Case{"e" + acute, "e", 0},
                        Case{grin + "1", grin + "2", 4}}) {
    EXPECT_EQ(commonPrefixLength(c.a.c_str(), c.b.c_str()), c.expected) << c.a << " / " << c.b;
  }
}

TEST_F(Utf8Test, CompletingAUtf8Name) {
  struct Case {
    std::string line;
    Names files;
    std::string expected;
  };
  const Case cases[] = {
      {"x " + eAcute, {eAcute + "t" + eAcute + ".txt"}, "x " + eAcute + "t" + eAcute + ".txt "},
      {"x " + hiraganaA, {hiraganaA + kana + ".txt", hiraganaA + kana.substr(0, 6) + "z"},
       "x " + hiraganaA + kana.substr(0, 6)},
      {"x e", {"e" + acute + "1", "e" + acute + "2", "ex"}, "x e"},
  };
  for (const Case& c : cases) {
    CompletingEditor editor(10);
    editor.files = c.files;
    EXPECT_EQ(editor.edit(seq(c.line, {Tab})), c.expected);
    EXPECT_TRUE(editor.faults.empty());
  }
}

// The word begins left of the window and the candidate taken from the menu
// is narrower than the word: the window shows the new line from its edge.
TEST_F(Utf8Test, AMenuCandidateNarrowerThanAWordCutByTheWindow) {
  CompletingEditor editor(4);
  editor.commands = {hiraganaA, "a" + acute};
  EXPECT_EQ(editor.edit(seq("a" + acute + "*\xff\xff", {CtrlO, CtrlN, '*'})), hiraganaA + "*");
  EXPECT_TRUE(editor.faults.empty());
}

}  // namespace
