// What the editor shows besides the line: the suggestion from the history
// behind the cursor, and the command word in the colour of what it would
// run; both on the screen model, whose cells keep their colours.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/history.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/editor_scopes.h"
#include "tests/unit/editor/screen_editor.h"

namespace {

using namespace keys;
using Lines = std::vector<std::string>;

const std::string acute = "\xcc\x81";  // a combining acute accent

class SuggestingEditor : public ScreenEditor {
 public:
  SuggestingEditor(const Lines& earlier, int columns) : ScreenEditor(columns) {
    for (const std::string& line : earlier) recall().history().appendCopy(String(line.c_str()));
  }
  int getKey() override {
    windows.push_back(window());
    return ScreenEditor::getKey();
  }
  std::vector<std::string> windows;  // before every key
  // The colours of window columns [from, to) when the keys had run.
  std::vector<std::string> colors(int from, int to) const {
    return std::vector<std::string>(last.colors.begin() + from, last.colors.begin() + to);
  }
};

// ---- The suggestion ---------------------------------------------------------------

TEST(Suggestion, TheNewestLineThatGoesOnFromTheLineShowsBehindIt) {
  struct Case {
    const char* name;
    TextEncoding encoding;
    Lines earlier;
    int width;
    std::vector<int> keys;
    std::string line;    // the line when the keys have run
    std::string window;  // and the window, the suggestion included
  };
  const Lines greek = {"print alpha", "print beta", "cd x"};
  const Case cases[] = {
      {"the newest that begins with it", TextEncoding::ShiftJis, greek, 30, keysOf("pri"), "pri", "print beta"},
      {"typing narrows it", TextEncoding::ShiftJis, greek, 30, keysOf("print a"), "print a", "print alpha"},
      {"none when no line goes on", TextEncoding::ShiftJis, greek, 30, keysOf("print z"), "print z", "print z"},
      {"a line equal to the typed one gives way to an older, longer one", TextEncoding::ShiftJis,
       {"ls -l", "ls"}, 30, keysOf("ls"), "ls", "ls -l"},
      {"none for an empty line", TextEncoding::ShiftJis, greek, 30, {}, "", ""},
      {"none while the cursor is inside the line", TextEncoding::ShiftJis, greek, 30,
       keysOf("pri", false) + std::vector<int>{Left}, "pri", "pri"},
      {"right takes it", TextEncoding::ShiftJis, greek, 30, keysOf("pri") + std::vector<int>{Right},
       "print beta", "print beta"},
      {"end takes it", TextEncoding::ShiftJis, greek, 30, keysOf("pri") + std::vector<int>{End}, "print beta",
       "print beta"},
      {"right inside the line only moves", TextEncoding::ShiftJis, greek, 30,
       keysOf("pri") + std::vector<int>{Left, Right}, "pri", "print beta"},
      {"what the window cannot hold is left out", TextEncoding::ShiftJis, {"print abcdefghijkl"}, 10,
       keysOf("pr"), "pr", "print abcd"},
      {"a control character shows as in the line", TextEncoding::ShiftJis, {"a\x01z"}, 30, keysOf("a"), "a",
       "a^Az"},
      {"a double-byte character shows whole", TextEncoding::ShiftJis, {"a\x82\xa0" "b"}, 30, keysOf("a"), "a",
       "a\x82\xa0" "b"},
      {"or not at all", TextEncoding::ShiftJis, {"a\x82\xa0" "b"}, 2, keysOf("a"), "a", "a"},
      {"a rest that would begin inside a character is no suggestion", TextEncoding::Utf8,
       {"e" + acute + "x"}, 30, keysOf("e", false), "e", "e"},
      {"a wide character", TextEncoding::Utf8, {"a\xe3\x81\x82"}, 30, keysOf("a", false), "a", "a\xe3\x81\x82"},
  };
  OptionScope suggest("suggest");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextEncodingScope encoding(c.encoding);
    SuggestingEditor e(c.earlier, c.width);
    e.add(c.keys);
    e.run();
    EXPECT_EQ(e.last.logical, c.line);
    EXPECT_EQ(e.last.window, c.window);
    EXPECT_TRUE(e.faults.empty());
  }
}

// The offered text is dimmed and the cursor stays at the end of the line.
TEST(Suggestion, IsDimmedAndLeavesTheCursorAtTheEndOfTheLine) {
  OptionScope suggest("suggest");
  SuggestingEditor e({"print beta"}, 20);
  e.type("pr");
  e.run();
  EXPECT_EQ(e.last.window, "print beta");
  EXPECT_EQ(e.last.pos, 2);
  EXPECT_EQ(e.colors(0, 4), (std::vector<std::string>{"", "", "2", "2"}));
  EXPECT_TRUE(e.faults.empty());
}

TEST(Suggestion, TheSuggestionsColourComesFromTheOption) {
  OptionScope suggest("suggest");
  OptionScope colors("editcolors", "sg=90");
  SuggestingEditor e({"print beta"}, 20);
  e.type("pr");
  e.run();
  EXPECT_EQ(e.colors(2, 3), std::vector<std::string>{"90"});
}

// What was not taken goes when the line ends, accepted or given up.
TEST(Suggestion, TheEndOfTheLineTakesItAway) {
  OptionScope suggest("suggest");
  for (int key : {int(Enter), int(CtrlC)}) {
    SCOPED_TRACE(key);
    SuggestingEditor e({"print beta"}, 20);
    e.type("pr");
    e.add(key);
    String line;
    EXPECT_EQ(e.run(line), key == Enter ? 2 : 0);
    EXPECT_EQ(e.window(), "pr");
  }
}

TEST(Suggestion, NothingIsOfferedWithoutTheOption) {
  SuggestingEditor e({"print beta"}, 20);
  e.type("pr");
  e.add(Right);
  e.run();
  EXPECT_EQ(e.last.window, "pr");
  EXPECT_EQ(e.last.logical, "pr");
}

// The look starts at the newest entry that began with the line before
// while the line only grows: an entry that the shorter line passed over
// for being no longer, or for going on inside a character, may be the one
// for the longer line.
TEST(Suggestion, FollowsTheLineKeyByKey) {
  OptionScope suggest("suggest");
  SuggestingEditor e({"xbb", "xa", "xb"}, 20);
  e.add(keysOf("xb") + std::vector<int>{Backspace, 'a'});
  e.run();
  EXPECT_EQ(e.windows, (Lines{"", "xb", "xbb", "xb", "xa"}));
  TextEncodingScope utf8(TextEncoding::Utf8);
  SuggestingEditor joined({"ex", "e" + acute + "z"}, 20);
  joined.add(keysOf("e", false));
  joined.run();
  EXPECT_EQ(joined.last.window, "ex");
  SuggestingEditor marked({"ex", "e" + acute + "z"}, 20);
  marked.add(keysOf("e" + acute, false));
  marked.run();
  EXPECT_EQ(marked.last.window, "e" + acute + "z");
  EXPECT_TRUE(marked.faults.empty());
}

// ---- The command word's colour ------------------------------------------------------

// The shell's answers, as a table; it counts how often it is asked.
std::map<std::string, CommandKind> kinds;
int asked = 0;

CommandKind kindOf(const String& word) {
  ++asked;
  const auto found = kinds.find(std::string(word.text(), word.length()));
  return found != kinds.end() ? found->second : CommandKind::NotFound;
}

class CommandColors : public ::testing::Test {
 protected:
  void SetUp() override {
    kinds = {{"al", CommandKind::Alias},   {"bi", CommandKind::Builtin},   {"su", CommandKind::Sub},
             {"ex", CommandKind::Program}, {"\"e x\"", CommandKind::Program}, {"%v%", CommandKind::Unknown},
             {"\xe3\x81\x82", CommandKind::Program}, {"\x82\xa0", CommandKind::Alias}};
    asked = 0;
  }
  // The colours of the first `columns` window columns after typing `text`.
  std::vector<std::string> colorsAfter(const std::string& text, int columns, int width = 30,
                                       bool pairs = true) {
    SuggestingEditor e({}, width);
    e.commandKindOf = kindOf;
    e.add(keysOf(text, pairs));
    e.run();
    EXPECT_TRUE(e.faults.empty());
    return e.colors(0, columns);
  }
  OptionScope colorcmd{"colorcmd"};
};

using Colors = std::vector<std::string>;

TEST_F(CommandColors, TheWordShowsInTheColourOfWhatItWouldRun) {
  struct Case {
    const char* line;
    Colors colors;
  };
  const Case cases[] = {
      {"al x", {"36", "36", "", ""}},
      {"bi x", {"33", "33", "", ""}},
      {"su x", {"35", "35", "", ""}},
      {"ex x", {"32", "32", "", ""}},
      {"zz x", {"31", "31", "", ""}},
      {"%v% x", {"", "", "", "", ""}},
      {"  ex", {"", "", "32", "32"}},
      {"\"e x\" y", {"32", "32", "32", "32", "32", "", ""}},
      {"ex|al", {"32", "32", "", "", ""}},
      {"ex>al", {"32", "32", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(colorsAfter(c.line, static_cast<int>(c.colors.size())), c.colors);
  }
}

// The word is quoted as the runner cuts it: single quotes group it where
// the host has them, and an apostrophe without a partner is a character.
TEST_F(CommandColors, SingleQuotesGroupTheWordWhereTheHostHasThem) {
  if (!singleQuotesGroup()) GTEST_SKIP() << "single quotes are characters on this host";
  kinds["'e x'"] = CommandKind::Program;
  kinds["e'x"] = CommandKind::Alias;
  EXPECT_EQ(colorsAfter("'e x' y", 7), (Colors{"32", "32", "32", "32", "32", "", ""}));
  EXPECT_EQ(colorsAfter("'e|x' y", 7), (Colors{"31", "31", "31", "31", "31", "", ""}));
  EXPECT_EQ(colorsAfter("e'x y", 5), (Colors{"36", "36", "36", "", ""}));
}

TEST_F(CommandColors, DoubleByteAndUtf8WordsAreColouredWhole) {
  EXPECT_EQ(colorsAfter("\x82\xa0 x", 4), (Colors{"36", "36", "", ""}));
  TextEncodingScope utf8(TextEncoding::Utf8);
  EXPECT_EQ(colorsAfter("\xe3\x81\x82 x", 4, 30, false), (Colors{"32", "32", "", ""}));
}

// White space ends the word as it ends the runner's command word, even a
// blank that a combining mark joins into one unit on the screen.
TEST_F(CommandColors, AMarkOnTheBlankDoesNotJoinTheWords) {
  TextEncodingScope utf8(TextEncoding::Utf8);
  EXPECT_EQ(colorsAfter("ex \xcc\x81x", 4, 30, false), (Colors{"32", "32", "", ""}));
  EXPECT_EQ(asked, 2);  // "e" and "ex"
}

// A word cut by the window's left edge keeps its colour in the mark too.
TEST_F(CommandColors, TheEdgeMarksOfTheWordShareItsColour) {
  kinds["\x82\xa0\x82\xa0\x82\xa0\x82\xa0"] = CommandKind::Sub;
  SuggestingEditor e({}, 5);
  e.commandKindOf = kindOf;
  e.type("\x82\xa0\x82\xa0\x82\xa0\x82\xa0");
  e.add({Home, Right, Right, Right, Right, Right});
  e.run();
  ASSERT_EQ(e.last.window.substr(0, 1), "^");
  EXPECT_EQ(e.colors(0, 1), std::vector<std::string>{"35"});
  EXPECT_TRUE(e.faults.empty());
}

TEST_F(CommandColors, TheOptionGivesTheColoursAndRefusesWhatIsNoColour) {
  OptionScope colors("editcolors", "ex=1;32:nf=4:al=3m\x1b[2J:bi=:xx=7");
  EXPECT_EQ(colorsAfter("ex", 1), (Colors{"1;32"}));
  EXPECT_EQ(colorsAfter("zz", 1), (Colors{"4"}));
  EXPECT_EQ(colorsAfter("al", 1), (Colors{"36"}));
  EXPECT_EQ(colorsAfter("bi", 1), (Colors{"33"}));
}

// The shell is asked once for each text the word takes, not for every key.
TEST_F(CommandColors, TheShellIsAskedOnlyWhenTheWordChanges) {
  colorsAfter("ex one two three", 2);
  EXPECT_EQ(asked, 2);  // "e" and "ex"
}

TEST_F(CommandColors, NothingIsColouredWithoutTheOption) {
  optionTable.put(String("colorcmd"), nullptr);
  EXPECT_EQ(colorsAfter("ex x", 2), (Colors{"", ""}));
  EXPECT_EQ(asked, 0);
}

}  // namespace
