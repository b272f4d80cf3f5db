#include "editor/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "editor/history.h"
#include "tests/unit/editor/screen_editor.h"

namespace {

using namespace keys;

// Keys: a text typed, then more codes.
std::vector<int> seq(const std::string& text, std::vector<int> more = {}) {
  // keysOf() makes one key of a double-byte character, so `text` may give fewer keys than it has
  // bytes.
  std::vector<int> out = keysOf(text);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

std::string str(const String& s) { return std::string(s.text(), s.length()); }

// A command for tests on a key of its own: the map is global, so every test
// that binds one puts the old command back.
class BoundKey {
 public:
  // `saved` is read from the map in the initializer list, before the body overwrites the entry;
  // moved into the body after the assignment, it would hold the new command.
  BoundKey(int bound, EditCommand command) : key(bound), saved(commandFor(bound)) { keyMap[key] = command; }
  ~BoundKey() { keyMap[key] = saved; }

 private:
  int key;
  EditCommand saved;
};

// The strings stand before the scenarios on purpose: globals of one file are initialised in the
// order of their definition, and the table is built from these two.
const std::string dbc = "\x82\xa0";  // one double-byte character
// Ten bytes in ten columns. Behind an "a", in a window of ten, typing leaves the left edge at 11 -
// 9 = 2, the second half of the first character, which shows as "^". From the start, "a" and four
// characters take nine columns, and the fifth has one left, which shows "$".
const std::string dbcs5 = dbc + "\x82\xa2" "\x82\xa4" "\x82\xa6" "\x82\xa8";

const Scenario scenarios[] = {
    {"the tenth character fills a window of ten, the cursor behind it", 10, seq("abcdefghij"),
     "abcdefghij", 10, 0, "abcdefghij", nullptr},
    {"the eleventh character scrolls a window of ten", 10, seq("abcdefghijk"), "abcdefghijk", 11, 1,
     "bcdefghijk", nullptr},
    {"nine characters fit", 10, seq("abcdefghi"), "abcdefghi", 9, 0, "abcdefghi", nullptr},
    {"home shows the start again", 10, seq("abcdefghijkl", {Home}), "abcdefghijkl", 0, 0,
     "abcdefghij", nullptr},
    {"end puts the cursor behind the window", 10, seq("abcdefghijkl", {Home, End}),
     "abcdefghijkl", 12, 2, "cdefghijkl", nullptr},
    {"end of a short line", 10, seq("abc", {Home, End}), "abc", 3, 0, "abc", nullptr},
    {"left past the window edge scrolls one byte", 10,
     seq("abcdefghijkl") + times(10, Left), "abcdefghijkl", 2, 2, "cdefghijkl", nullptr},
    {"right past the window edge scrolls", 10, seq("abcdefghijkl", {Home}) + times(10, Right),
     "abcdefghijkl", 10, 1, "bcdefghijk", nullptr},
    {"ctrl-v inserts a control character in two columns", 10,
     seq("x", {CtrlV, CtrlA}) + seq("y", {Left, Left}), "x\x01y", 1, 0, "x^Ay", nullptr},
    {"backspace removes a control character whole", 10, seq("a", {CtrlV, CtrlA, Backspace}), "a",
     1, 0, "a", nullptr},
    {"ctrl-v before an extended key inserts nothing", 10, seq("a", {CtrlV, Up}), "a", 1, 0, "a",
     nullptr},
    {"forward-word at the end does not move", 20, seq("ls -l", {AltF}), "ls -l", 5, 0, "ls -l",
     nullptr},
    {"forward-word lands on the next word", 20, seq("cd work  x", {Home, AltF}), "cd work  x", 3, 0,
     "cd work  x", nullptr},
    {"forward-word over trailing blanks", 20, seq("cd work  x", {Home, AltF, CtrlRight}),
     "cd work  x", 9, 0, "cd work  x", nullptr},
    {"backward-word over white space only", 20, seq("   ", {AltB}), "   ", 0, 0, "", nullptr},
    {"backward-word to the word start", 20, seq("cd work", {AltB}), "cd work", 3, 0, "cd work",
     nullptr},
    {"backward-word twice", 20, seq("cd work", {AltB, CtrlLeft}), "cd work", 0, 0, "cd work",
     nullptr},
    {"unix-word-rubout takes the word and the blanks after it", 20, seq("ls  ", {CtrlW}), "", 0, 0,
     "", "ls  "},
    {"yank puts the rubbed-out text back", 20, seq("ls  ", {CtrlW, CtrlY}), "ls  ", 4, 0, "ls",
     "ls  "},
    {"kill-whole-line does not touch the yank buffer", 20, seq("abc def", {CtrlW, Escape}) + seq("x", {CtrlY}),
     "xdef", 4, 0, "xdef", "def"},
    {"kill-line keeps what is left of the cursor", 20,
     seq("hello world", {Home, AltF, CtrlK}), "hello ", 6, 0, "hello", "world"},
    {"ctrl-u kills to the beginning", 20, seq("hello world") + times(5, Left) + std::vector<int>{CtrlU},
     "world", 0, 0, "world", "hello "},
    {"kill-word takes the next word up to its end", 20, seq("cd  work x", {Home, AltF, AltD}),
     "cd   x", 4, 0, "cd   x", "work"},
    {"kill-word from white space", 20, seq("cd  work x", {Home, Right, Right, AltD}), "cd x", 2, 0,
     "cd x", "  work"},
    {"kill-word at the end does nothing", 20, seq("ab", {AltD}), "ab", 2, 0, "ab", nullptr},
    {"kill-word takes a double-byte character whole", 20, seq("a" + dbc + "b c", {Home, AltD, CtrlY}),
     "a" + dbc + "b c", 4, 0, "a" + dbc + "b c", "a\x82\xa0" "b"},
    {"upcase-word to the end of the next word", 20, seq("ls abc def", {Home, AltF, AltU}), "ls ABC def", 6,
     0, "ls ABC def", nullptr},
    {"downcase-word from inside a word", 20, seq("LS ABC", {Left, Left, AltL}), "LS Abc", 6, 0, "LS Abc",
     nullptr},
    {"capitalize-word over the blanks before it", 20, seq("x  dEF g", {Home, Right, AltC}), "x  Def g", 6, 0,
     "x  Def g", nullptr},
    {"capitalize-word twice does two words", 20, seq("ab cd", {Home, AltC, AltC}), "Ab Cd", 5, 0, "Ab Cd",
     nullptr},
    {"a case command at the end does nothing", 20, seq("ab", {AltU}), "ab", 2, 0, "ab", nullptr},
    {"swap-char at the end swaps the last two", 20, seq("ab", {CtrlT}), "ba", 2, 0, "ba", nullptr},
    {"swap-char in the middle", 20, seq("abc", {Home, Right, CtrlT}), "bac", 2, 0, "bac", nullptr},
    {"swap-char on one character does nothing", 20, seq("a", {CtrlT}), "a", 1, 0, "a", nullptr},
    {"swap-char at the start does nothing", 20, seq("ab", {Home, CtrlT}), "ab", 0, 0, "ab", nullptr},
    {"swap-char moves units whole", 20, seq("a" + dbc, {CtrlT}) + seq("", {CtrlV, CtrlB, CtrlT}),
     dbc + "\x02" "a", 5, 0, dbc + "^Ba", nullptr},
    {"delete at the cursor", 20, seq("abc", {Home, Delete, Del}), "c", 0, 0, "c", nullptr},
    {"delete at the end does nothing", 20, seq("abc", {Delete}), "abc", 3, 0, "abc", nullptr},
    {"ctrl-d in the line deletes", 20, seq("abc", {Home, CtrlD}), "bc", 0, 0, "bc", nullptr},
    {"backspace at the start does nothing", 20, seq("abc", {Home, Backspace}), "abc", 0, 0, "abc",
     nullptr},
    {"backward-char and forward-char", 20, seq("abc", {CtrlB, CtrlB, CtrlF}), "abc", 2, 0, "abc",
     nullptr},
    {"ctrl-a and ctrl-e", 20, seq("abc", {CtrlA}) + seq("x", {CtrlE}) + seq("y"), "xabcy", 5, 0,
     "xabcy", nullptr},
    {"a double-byte character cut by the left edge shows as a caret", 10, seq("a" + dbcs5 + "x"),
     "a" + dbcs5 + "x", 12, 2, "^" + dbcs5.substr(2) + "x", nullptr},
    {"one cut by the right edge shows as a dollar", 10, seq("a" + dbcs5, {Home}),
     "a" + dbcs5, 0, 0, "a" + dbcs5.substr(0, 8) + "$", nullptr},
    {"end scrolls to a cut unit", 10, seq("a" + dbcs5 + "x", {Home, End}), "a" + dbcs5 + "x", 12, 2,
     "^" + dbcs5.substr(2) + "x", nullptr},
    {"left over a cut unit", 10, seq("a" + dbcs5) + times(6, Left), "a" + dbcs5, 0, 0,
     "a" + dbcs5.substr(0, 8) + "$", nullptr},
    {"backward-word far past the left edge", 10, seq("abc defghijklmnopq", {Left, Left, AltB}),
     "abc defghijklmnopq", 4, 0, "abc defghi", nullptr},
    {"backward-word past the left edge keeps the cursor column", 10,
     seq("abcdefghi abcdefghijklmnopqrstuvwxyzAB", {Left, Left, Left, AltB}),
     "abcdefghi abcdefghijklmnopqrstuvwxyzAB", 10, 3, "defghi abc", nullptr},
    {"unix-word-rubout past the left edge", 10, seq("abc defghijklmnopq", {CtrlW}), "abc ", 4, 4,
     "", "defghijklmnopq"},
    {"yank longer than the window", 10, seq("0123456789abc", {Home, CtrlK, CtrlY}),
     "0123456789abc", 13, 3, "3456789abc", "0123456789abc"},
    {"yank into the middle", 10, seq("ab", {CtrlW}) + seq("xy", {Left, CtrlY}), "xaby", 3, 0,
     "xaby", "ab"},
    {"escape discards a scrolled line", 10, seq("0123456789abc", {Escape}) + seq("z"), "z", 1, 0, "z",
     nullptr},
    {"ctrl-u on a scrolled line", 10, seq("0123456789abcdef") + times(3, Left) + std::vector<int>{CtrlU},
     "def", 0, 0, "def", "0123456789abc"},
    {"narrowest window", 2, seq("abc" + dbc + "d") + times(3, Left) + seq("x"),
     "abxc" + dbc + "d", 3, 2, "xc", nullptr},
    {"a lead byte typed alone", 10, std::vector<int>{'a', 0x82, 'b'}, "a\x82" "b", 3, 0, "a\x82" "b",
     nullptr},
};

TEST(LineEditorScenario, KeysGiveTheLineTheCursorAndTheScreen) {
  // A fresh editor runs each scenario and the yank buffer is emptied around it, so the rows do not
  // depend on their order.
  for (const Scenario& s : scenarios) runScenario(s);
}

// ---- A whole line ---------------------------------------------------------------

std::vector<std::string> entries(const History& h) {
  // Oldest entry first: index 0 is the line that was added earliest.
  std::vector<std::string> out;
  for (int i = 0; i < h.entryCount(); ++i) out.push_back(str(*h.entryAt(i)));
  return out;
}

TEST(LineEditorLine, AcceptedLinesGoIntoTheHistoryOnce) {
  ScreenEditor e;
  struct Step {
    std::vector<int> keys;
    int result;
    const char* line;
    std::vector<std::string> history;
  };
  const Step steps[] = {
      {seq("ls", {Enter}), 2, "ls", {"ls"}},
      {seq("ls", {Enter}), 2, "ls", {"ls"}},
      {seq("", {Enter}), 0, "", {"ls"}},
      {seq("   ", {Enter}), 3, "   ", {"ls", "   "}},
      {seq("ls", {Enter}), 2, "ls", {"ls", "   ", "ls"}},
      {seq("abc", {CtrlC}), 0, "", {"ls", "   ", "ls"}},
      {seq("abc"), -1, "", {"ls", "   ", "ls"}},
      {seq("", {CtrlD}), -1, "", {"ls", "   ", "ls"}},
      {seq("abc", {CtrlZ}) + seq("ignored"), -1, "", {"ls", "   ", "ls"}},
      {seq("a", {CtrlV, CtrlA, Enter}), 2, "a\x01", {"ls", "   ", "ls", "a\x01"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.line);
    e.pending.clear();
    e.add(step.keys);
    String line;
    EXPECT_EQ(e.run(line), step.result);
    EXPECT_EQ(str(line), step.line);
    EXPECT_EQ(entries(e.recall().history()), step.history);
    EXPECT_FALSE(e.line().allocated());
  }
}

TEST(LineEditorLine, TheHistoryCursorPointsAtTheLineBeingEdited) {
  ScreenEditor e;
  e.recall().history().appendCopy(String("one"));
  e.recall().history().appendCopy(String("two"));
  int seen = -1;
  static int* seenCursor;
  seenCursor = &seen;
  BoundKey probe(F1, [](int, LineEditor& editor) {
    *seenCursor = editor.recall().entry;
    return EditContinue;
  });
  e.add(seq("", {F1, Enter}));
  e.run();
  EXPECT_EQ(seen, 2);
}

TEST(LineEditorLine, InitialTextIsShownWithTheCursorAtItsEnd) {
  // No keys are queued, so `last` shows the line as it was before the first key. Thirteen
  // characters in ten columns start at 13 - 10 = 3, with the cursor just behind the window; ten
  // characters do not scroll at all, while typing the tenth would. The control character is one
  // byte of the line but two of the buffer, hence pos 2.
  struct Case {
    int width;
    const char* text;
    int pos, left;
    const char* window;
  };
  for (const Case& c : {Case{20, "hello", 5, 0, "hello"}, Case{10, "0123456789abc", 13, 3, "3456789abc"},
                        Case{10, "0123456789", 10, 0, "0123456789"}, Case{10, "\x01", 2, 0, "^A"}}) {
    SCOPED_TRACE(c.text);
    ScreenEditor e(c.width);
    String line(c.text);
    e.run(line);
    EXPECT_EQ(e.last.pos, c.pos);
    EXPECT_EQ(e.last.left, c.left);
    EXPECT_EQ(e.last.window, c.window);
    EXPECT_EQ(e.last.logical, c.text);
  }
}

TEST(LineEditorLine, ClearScreenDrawsPromptAndLineAgain) {
  ScreenEditor e(10);
  e.add(seq("0123456789abc", {Left, CtrlL}));
  e.run();
  EXPECT_EQ(e.promptsShown, 2);
  EXPECT_EQ(e.last.window, "3456789abc");
  EXPECT_EQ(e.last.pos, 12);
}

TEST(LineEditorLine, APromptThatGotNarrowerPullsTheWindowAlong) {
  ScreenEditor e(20);
  static ScreenEditor* editor;
  editor = &e;
  BoundKey narrow(F1, [](int, LineEditor&) {
    editor->windowWidth = 5;
    return EditContinue;
  });
  e.add(seq("0123456789abcde", {F1, CtrlL}) + seq("x"));
  e.run();
  EXPECT_EQ(e.windowColumns(), 5);
  EXPECT_EQ(e.last.logical, "0123456789abcdex");
  EXPECT_EQ(e.last.window, "bcdex");
}

TEST(LineEditorLine, AVeryLongPasteKeepsScreenAndBufferInStep) {
  ScreenEditor e(10);
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + i % 26);
  e.type(text);
  // The text has no blanks and is a single word, so these keys jump across its whole length both
  // ways before the cursor ends up behind it again.
  e.add({Home, AltF, CtrlLeft, Right, End});
  e.run();
  EXPECT_EQ(e.last.logical, text);
  EXPECT_EQ(e.last.pos, 100000);
  EXPECT_TRUE(e.faults.empty());
}

// ---- Operations the history and completion commands use ---------------------------

TEST(LineEditorOperations, ReplaceLineBlanksWhatTheOldLineLeft) {
  struct Case {
    int width;
    const char* before;
    const char* after;
    int pos, left;
    const char* window;
  };
  for (const Case& c : {Case{20, "a long line here", "ls", 2, 0, "ls"},
                        Case{10, "x", "0123456789abc", 13, 3, "3456789abc"},
                        Case{10, "0123456789abcdef", "short", 5, 0, "short"},
                        Case{10, "abc", "", 0, 0, ""}}) {
    SCOPED_TRACE(c.after);
    ScreenEditor e(c.width);
    static const char* replacement;
    replacement = c.after;
    BoundKey replace(F1, [](int, LineEditor& editor) {
      editor.replaceLine(String(replacement));
      return EditContinue;
    });
    e.add(seq(c.before, {Left, F1}));
    e.run();
    EXPECT_EQ(e.last.logical, c.after);
    EXPECT_EQ(e.last.pos, c.pos);
    EXPECT_EQ(e.last.left, c.left);
    EXPECT_EQ(e.last.window, c.window);
  }
}

TEST(LineEditorOperations, TemporaryTextIsShownAndTakenAwayAgain) {
  struct Case {
    int width;
    const char* typed;
    const char* first;
    const char* second;
    const char* firstWindow;
    const char* secondWindow;
  };
  for (const Case& c : {
           Case{20, "gi", "t status", "t log", "git status", "git log"},
           Case{10, "gi", "t status --short", "t", "t status -", "t"},
           Case{10, "01234567", "abcdef", "", "4567abcdef", "4567"},
           Case{10, "a", "\x01\x02", "x", "a^A^B", "ax"},
           Case{10, "abc", "defghijkl\x82\xa0", "", "defghijkl", ""},
           // A lead byte before a control byte is a character of its own,
           // as in the line: the control byte is never written as it is.
           Case{10, "a", "\x82\x01z", "", "a\x82^Az", "a"},
       }) {
    SCOPED_TRACE(c.first);
    ScreenEditor e(c.width);
    static const Case* current;
    static ScreenEditor* editor;
    static std::string shownFirst, shownSecond;
    current = &c;
    editor = &e;
    BoundKey temp(F1, [](int, LineEditor&) {
      editor->showTemp(String(current->first));
      shownFirst = editor->window();
      editor->showTemp(String(current->second));
      shownSecond = editor->window();
      editor->hideTemp();
      return EditContinue;
    });
    e.add(seq(c.typed, {F1}));
    e.run();
    EXPECT_EQ(shownFirst, c.firstWindow);
    EXPECT_EQ(shownSecond, c.secondWindow);
    EXPECT_EQ(e.last.logical, c.typed);
    EXPECT_TRUE(e.faults.empty());
  }
}

TEST(LineEditorOperations, WordBeforeTheCursor) {
  // The word runs from the last separator to the cursor, not to its own end: pos 5 in "ls foo bar"
  // gives "fo". Blanks separate, and so do the characters of the option, but neither does after an
  // open quote. A tab in the line does not separate.
  struct Case {
    const char* text;
    int pos;
    const char* uncomplete;  // null: option not set
    const char* word;
    int start;
  };
  for (const Case& c : {Case{"ls foo", 6, nullptr, "foo", 3}, Case{"ls foo ", 7, nullptr, "", 7},
                        Case{"", 0, nullptr, "", 0}, Case{"ls", 2, nullptr, "ls", 0},
                        Case{"  ls", 4, nullptr, "ls", 2}, Case{"ls foo bar", 5, nullptr, "fo", 3},
                        Case{"ls \"my fi", 9, nullptr, "\"my fi", 3},
                        Case{"ls \"a b\" c", 10, nullptr, "c", 9},
                        Case{"set a=b", 7, "=", "b", 6}, Case{"set a=b", 7, " \t= ", "b", 6},
                        Case{"set \"a=b", 8, "=", "\"a=b", 4}, Case{"ls \x82\xa0x", 6, nullptr, "\x82\xa0x", 3},
                        Case{"a\tb", 4, nullptr, "a\tb", 0}}) {
    SCOPED_TRACE(c.text);
    // Each case sets or clears the option itself, so no case inherits the characters of the one
    // before.
    if (c.uncomplete) {
      putText(optionTable, String("uncompletechar"), String(c.uncomplete));
    } else {
      optionTable.put(String("uncompletechar"), nullptr);
    }
    ScreenEditor e;
    // Values no case expects, so that a result left unwritten fails even where the word is empty.
    String word("stale");
    int start = -1, count = -1;
    e.lookAt(c.text, c.pos, [&](LineEditor& editor) { editor.wordBeforeCursor(word, start, count); });
    EXPECT_EQ(str(word), c.word);
    EXPECT_EQ(start, c.start);
    // Counted in the buffer's display form: for "a\tb" it is 4, although the word has three bytes.
    EXPECT_EQ(count, c.pos - c.start);
    if (c.uncomplete) {
      // The option's text is trimmed where it is stored.
      EXPECT_EQ(str(*optionTable.getString("uncompletechar")), str(String(c.uncomplete).trim()));
    }
  }
  optionTable.put(String("uncompletechar"), nullptr);
}

// ---- Random keys ------------------------------------------------------------------

TEST(LineEditorRandomKeys, ScreenAndBufferStayInStep) {
  // A key listed twice is drawn twice as often. 0x82 is a lead byte typed alone. Enter, Ctrl-C,
  // Ctrl-D and Ctrl-Z are left out because they can end the line, and the keys still queued would
  // then go untested. The narrowest window has two columns; the seeds widen it up to fourteen.
  runRandomKeys({{'a'}, {'b'}, {' '}, {' '}, {'x'}, {'"'}, {0x82A0}, {0x889F}, {0xB1}, {0x82},
                 {Left}, {Left}, {Right}, {Home}, {End}, {Backspace}, {Delete}, {Del}, {CtrlA},
                 {CtrlB}, {CtrlE}, {CtrlF}, {CtrlK}, {CtrlL}, {CtrlT}, {CtrlU}, {CtrlW}, {CtrlY},
                 {Escape}, {AltF}, {AltB}, {CtrlLeft}, {CtrlRight}, {CtrlV}, {Tab}, {Up}, {F1}},
                2);
}

}  // namespace
