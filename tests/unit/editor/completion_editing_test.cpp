// Completing, listing and cycling on the line, with candidates from a fixed
// list so that the rules can be seen apart from the file system.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "editor/completion.h"
#include "editor/keymap.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/completing_editor.h"
#include "tests/unit/editor/editor_scopes.h"

namespace {

std::vector<int> typed(const std::string& text, std::vector<int> after) {
  std::vector<int> keys = keysOf(text);
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

// ---- completeWord and its quoting rules ---------------------------------------

TEST(CompleteWord, QuotesSpacesAndDirectories) {
  struct Case {
    const char* line;
    Names files;
    const char* expected;
  };
  const Case cases[] = {
      // No longer common part: nothing changes.
      {"x re", {"readme.txt", "report.doc"}, "x re"},
      {"x rea", {"readme.txt"}, "x readme.txt "},
      {"x READ", {"readme.txt"}, "x readme.txt "},
      {"x rep", {"report.doc", "REPORT.BAK"}, "x report."},
      // A directory gets no space, in either separator style.
      {"x s", {"sub\\"}, "x sub\\"},
      {"x s", {"sub/"}, "x sub/"},
      // A blank in the name: quoted, closed and followed by a space when it
      // is the only candidate, left open when more follow.
      {"x my", {"my file.txt"}, "x \"my file.txt\" "},
      {"x my", {"my file.txt", "my files.doc"}, "x \"my file"},
      {"x m", {"my dir\\"}, "x \"my dir\\\""},
      // A word typed with its opening quote keeps it.
      {"x \"rea", {"readme.txt"}, "x \"readme.txt\" "},
      {"x \"re", {"readme.txt", "report.doc"}, "x \"re"},
      // The folder part stays outside the quotes.
      {"x ~/my", {"~/my file.txt"}, "x ~/\"my file.txt\" "},
      {"x ~s", {"~src\\"}, "x ~src\\"},
      {"x ~", {"~my file"}, "x \"~my file\" "},
      // Variables end in their delimiter, which is no separator.
      {"x %PA", {"%PATH%"}, "x %PATH% "},
      // A "%" of a name is written "%%": the word names the file and
      // expands no variable.
      {"x p", {"pct%PATH%x.txt"}, "x pct%%PATH%%x.txt "},
      {"x p", {"pct%PATH%x.txt", "pct%PATH%y.txt"}, "x pct%%PATH%%"},
      {"x p", {"p%d\\"}, "x p%%d\\"},
      {"x ${HO", {"${HOME}"}, "x ${HOME} "},
      // Double-byte characters are never split.
      {"x \x82\xa0", {"\x82\xa0\x82\xa2.txt", "\x82\xa0\x82\xa4.txt"}, "x \x82\xa0"},
      {"x \x82", {"\x82\xa0\x82\xa2.txt", "\x82\xa0\x82\xa4.txt"}, "x \x82\xa0"},
      {"x none", {}, "x none"},
  };
  for (const Case& c : cases) {
    CompletingEditor editor;
    editor.files = c.files;
    EXPECT_EQ(editor.edit(typed(c.line, {keys::Tab})), c.expected) << c.line;
  }
}

// After a "'" that opens a word and has no partner yet, the name is
// completed inside the span, which the one candidate closes; nothing needs
// more there. A name that holds a "'" goes in double quotes instead. An
// apostrophe inside a word opens nothing.
TEST(CompleteWord, InsideASingleQuotedSpan) {
  if (!singleQuotesGroup()) GTEST_SKIP() << "single quotes are characters on this host";
  struct Case {
    const char* line;
    Names files;
    const char* expected;
  };
  const Case cases[] = {
      {"x 'my", {"my file.txt"}, "x 'my file.txt' "},
      {"x 'my", {"my file.txt", "my files.doc"}, "x 'my file"},
      {"x 'a", {"a;b&c.txt"}, "x 'a;b&c.txt' "},
      // Separators are "/", which reach a program as separators.
      {"x 's", {"sub\\"}, "x 'sub/'"},
      {"x 'it", {"it's.txt"}, "x \"it's.txt\" "},
      {"x 'p", {"p%d.txt"}, "x 'p%%d.txt' "},
      {"x 'zz", {}, "x 'zz"},
      {"x don't", {"don't.txt"}, "x \"don't.txt\" "},
      {"x 'a' 'b", {"b c"}, "x 'a' 'b c' "},
  };
  for (const Case& c : cases) {
    CompletingEditor editor;
    editor.files = c.files;
    EXPECT_EQ(editor.edit(typed(c.line, {keys::Tab})), c.expected) << c.line;
  }
}

// A name holding what the shell or the host's interpreter would act on
// goes in double quotes, so that it reaches the program as it is; signs
// that nothing acts on, and a trail byte equal to one that would, leave it
// alone.
TEST(CompleteWord, QuotesWhatWouldActOutsideQuotes) {
  for (const char* name : {"a$(touch x)b", "a`b`", "a'b", "a;b", "a&b", "a(b)", "a#b", "a!b",
                           "a<b", "a>b", "a|b", "a*b", "a?b", "a[b]", "a{b}", "a=b", "a\tb",
                           "a\nb"}) {
    CompletingEditor editor;
    editor.files = {name};
    EXPECT_EQ(editor.edit(typed("x a", {keys::Tab})), "x \"" + std::string(name) + "\" ") << name;
  }
  for (const char* name : {"a-b+c,d@e^g~h.txt", "a\x81|\x81`\x95\\", "a\x01"}) {
    CompletingEditor editor;
    editor.files = {name};
    EXPECT_EQ(editor.edit(typed("x a", {keys::Tab})), "x " + std::string(name) + " ") << name;
  }
}


// DOS quoting cannot write a double quote, and a backslash is a separator
// in DOS form: a name holding one is completed as far as it, and neither
// closed nor followed by a blank (the directory part typed keeps its own).
TEST(CompleteWord, NameWithADoubleQuoteStopsBeforeIt) {
  struct Case {
    Names files;
    const char* expected;
  };
  const Case cases[] = {
      {{"q\"x.txt"}, "x q"},
      {{"qa\"x"}, "x qa"},
      {{"qa\"x", "qab\"y"}, "x qa"},
      {{"q b\"x"}, "x \"q b"},
      {{"q$\"x"}, "x \"q$"},
      {{"q\\keep.txt"}, "x q"},
      {{"qa\\x", "qa\\y"}, "x qa"},
      {{"q b\\x"}, "x \"q b"},
      {{"q\x95\\\\x"}, "x q\x95\\"},
  };
  for (const Case& c : cases) {
    CompletingEditor editor;
    editor.files = c.files;
    EXPECT_EQ(editor.edit(typed("x q", {keys::Tab})), c.expected) << c.files[0];
  }
}

// Candidates from each source, a line typed and the line expected.
struct SourcesCase {
  Names files, here, commands;
  const char* line;
  const char* expected;
};

std::string editWith(const SourcesCase& c, const std::vector<int>& keys) {
  CompletingEditor editor;
  editor.files = c.files;
  editor.here = c.here;
  editor.commands = c.commands;
  std::string line = editor.edit(typed(c.line, keys));
  EXPECT_TRUE(editor.faults.empty()) << c.line;
  return line;
}

// The host's interpreter does not search the current directory: a first
// word that only programs there complete goes in behind ".\", so that it
// runs.
TEST(CompleteWord, ProgramsOfTheCurrentDirectoryGoInBehindDotBackslash) {
  const SourcesCase cases[] = {
      {{}, {"run.sh"}, {}, "ru", ".\\run.sh "},
      {{}, {"run.sh"}, {}, "run.sh", ".\\run.sh "},
      {{}, {"run.sh", "run.py"}, {}, "r", ".\\run."},
      {{}, {"my prog"}, {}, "m", "\".\\my prog\" "},
      {{}, {"a;b"}, {}, "a", "\".\\a;b\" "},
      // The prefix is part of what the names share: with a name from PATH
      // they share nothing, and a quoted name never loses it.
      {{}, {"run.sh"}, {"run-parts"}, "r", "r"},
      {{}, {"run me;id"}, {"runcon"}, "run", "run"},
      {{}, {"run me;id", "run it"}, {}, "r", "\".\\run "},
      // A name PATH offers as well runs without.
      {{}, {}, {"run-parts", "runcon"}, "r", "run"},
      {{}, {"run.sh"}, {}, "x ru", "x ru"},
  };
  for (const SourcesCase& c : cases) EXPECT_EQ(editWith(c, {keys::Tab}), c.expected) << c.line;
}

TEST(CompleteWord, FirstWordUsesTheCommandSource) {
  CompletingEditor editor;
  editor.commands = {"grep"};
  editor.files = {"grapes.txt"};
  EXPECT_EQ(editor.edit(typed("gr", {keys::Tab})), "grep ");
  CompletingEditor indented;
  indented.commands = {"grep"};
  indented.files = {"grapes.txt"};
  EXPECT_EQ(indented.edit(typed(" gr", {keys::Tab})), " grapes.txt ");
}

TEST(CompleteWord, EmptyWordOnlyWithNullcomplete) {
  CompletingEditor editor;
  editor.files = {"only.txt"};
  EXPECT_EQ(editor.edit(typed("x ", {keys::Tab})), "x ");
  setOption("nullcomplete", "(set)");
  CompletingEditor completing;
  completing.files = {"only.txt"};
  EXPECT_EQ(completing.edit(typed("x ", {keys::Tab})), "x only.txt ");
  optionTable.put(String("nullcomplete"), nullptr);
}

// The window stays in step with the buffer however the completion moves
// the line: ScreenEditor checks it before every key.
TEST(CompleteWord, ScrollsTheWindowWithTheLine) {
  struct Case {
    std::string line;
    Names files;
    std::string expected;
  };
  const std::string longName = "long-file-name-that-scrolls.txt";
  const Case cases[] = {
      {"x lo", {longName}, "x " + longName + " "},
      {"print something long lo", {longName}, "print something long " + longName + " "},
      {std::string(30, 'y') + " lo", {longName}, std::string(30, 'y') + " " + longName + " "},
  };
  for (const Case& c : cases) {
    CompletingEditor editor(10);
    editor.files = c.files;
    EXPECT_EQ(editor.edit(typed(c.line, {keys::Tab})), c.expected) << c.line;
    EXPECT_TRUE(editor.faults.empty()) << c.line;
  }
}

// A candidate shorter than the word (a wildcard word) leaves no bytes of
// the word behind on the screen, also when the word began left of the
// window.
TEST(CycleCompletion, ShorterTextBlanksWhatItLeaves) {
  struct Case {
    int width;
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {40, "x *.t", "x b"},
      {40, "x *.t tail", "x b tail"},
      {10, "x *" + std::string(20, 'a'), "x b"},
      {10, "x *" + std::string(20, 'a') + " tail", "x b tail"},
  };
  for (const Case& c : cases) {
    CompletingEditor editor(c.width);
    editor.files = {"b"};
    const size_t tail = c.line.find(" tail");
    std::vector<int> keys = keysOf(c.line);
    if (tail != std::string::npos) keys.insert(keys.end(), 5, keys::Left);
    keys.push_back(CtrlO);
    EXPECT_EQ(editor.edit(keys), c.expected) << c.line;
    EXPECT_TRUE(editor.faults.empty()) << c.line;
  }
}

TEST(CompleteWord, MiddleOfTheLineKeepsTheRest) {
  CompletingEditor editor(12);
  editor.files = {"readme.txt"};
  const std::vector<int> keys =
      typed("x rea tail", {keys::Left, keys::Left, keys::Left, keys::Left, keys::Left, keys::Tab});
  EXPECT_EQ(editor.edit(keys), "x readme.txt  tail");
  EXPECT_TRUE(editor.faults.empty());
}

// ---- Listing ------------------------------------------------------------------

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

TEST(ListCompletions, FillsColumnsTopToBottom) {
  CompletingEditor editor;
  for (int i = 101; i <= 125; ++i) editor.files.push_back("file" + std::to_string(i).substr(1) + ".txt");
  editor.edit(typed("x f", {keys::Tab, keys::Tab}));
  // 25 names of 10 bytes: 7 columns of 11 bytes, 4 rows; the fifth name
  // starts the second column.
  const std::vector<std::string> expected = {
      "",
      "file01.txt file05.txt file09.txt file13.txt file17.txt file21.txt file25.txt",
      "file02.txt file06.txt file10.txt file14.txt file18.txt file22.txt",
      "file03.txt file07.txt file11.txt file15.txt file19.txt file23.txt",
      "file04.txt file08.txt file12.txt file16.txt file20.txt file24.txt",
  };
  EXPECT_EQ(lines(editor.listed), expected);
  EXPECT_EQ(editor.last.window, "x file");
  EXPECT_EQ(editor.promptsShown, 2);
}

TEST(ListCompletions, ShowsDisplayTextsSortedAndControlBytesVisibly) {
  CompletingEditor editor;
  editor.files = {"b\x01z", "B2", "a1"};
  editor.edit(typed("x ", {keys::CtrlD}));  // erase-or-list at the end of the line
  EXPECT_EQ(editor.listed, "");             // an empty word lists nothing
  editor.edit(typed("x b", {keys::CtrlD}));
  EXPECT_EQ(lines(editor.listed), (std::vector<std::string>{"", "b^Az B2"}));
}

TEST(ListCompletions, OneColumnWhenANameIsWiderThanTheScreen) {
  CompletingEditor editor;
  const std::string wide(100, 'w');
  editor.files = {wide, "wx"};
  editor.edit(typed("x w", {keys::Tab, keys::Tab}));
  EXPECT_EQ(lines(editor.listed), (std::vector<std::string>{"", wide, "wx"}));
  EXPECT_TRUE(editor.faults.empty());
}

// ---- The menu -----------------------------------------------------------------

struct MenuCase {
  const char* name;
  std::vector<int> keys;  // after "x a"; the last one ends the menu
  std::string menu;       // the window before that last key
  std::string expected;   // the line when the keys ran out
};

TEST(CycleCompletion, MenuKeysStepRestoreOrInsert) {
  const MenuCase cases[] = {
      {"first", {CtrlO, keys::Enter}, "x a1 [1/3]", "x a1"},
      {"second", {CtrlO, CtrlO, keys::Enter}, "x a2 [2/3]", "x a2"},
      {"wraps", {CtrlO, CtrlO, CtrlO, CtrlO, keys::Enter}, "x a1 [1/3]", "x a1"},
      {"previous", {CtrlO, CtrlP, keys::Enter}, "x a3 [3/3]", "x a3"},
      {"next history", {CtrlO, CtrlN, keys::Enter}, "x a2 [2/3]", "x a2"},
      {"ctrl-tab", {CtrlTab, keys::Enter}, "x a1 [1/3]", "x a1"},
      {"escape", {CtrlO, CtrlO, keys::Escape}, "x a2 [2/3]", "x a"},
      {"ctrl-c", {CtrlO, keys::CtrlC}, "x a1 [1/3]", "x a"},
      {"other key acts", {CtrlO, 'z'}, "x a1 [1/3]", "x a1z"},
      {"backspace acts", {CtrlO, keys::Backspace}, "x a1 [1/3]", "x a"},
  };
  for (const MenuCase& c : cases) {
    CompletingEditor editor;
    editor.files = {"a3", "a1", "a2"};
    // Enter only takes the candidate: the line is not accepted, and the
    // input runs out instead (-1).
    editor.add(typed("x a", c.keys));
    EXPECT_EQ(editor.run(), -1) << c.name;
    EXPECT_EQ(editor.last.logical, c.expected) << c.name;
    EXPECT_EQ(editor.last.window, c.expected) << c.name;
    EXPECT_EQ(editor.windows[editor.windows.size() - 2], c.menu) << c.name;
    EXPECT_TRUE(editor.faults.empty()) << c.name;
  }
}

TEST(CycleCompletion, CompletePreviousStartsFromTheLast) {
  initKeyMap();
  EditCommand saved = keyMap[keys::CtrlB];
  keyMap[keys::CtrlB] = edit::completePrevious;
  CompletingEditor editor;
  editor.files = {"a1", "a2", "a3"};
  EXPECT_EQ(editor.edit(typed("x a", {keys::CtrlB, keys::Enter})), "x a3");
  EXPECT_EQ(editor.windows[editor.windows.size() - 2], "x a3 [3/3]");
  keyMap[keys::CtrlB] = saved;
}

TEST(CycleCompletion, OneCandidateIsInsertedWithoutAMenu) {
  CompletingEditor editor;
  editor.files = {"my file.txt"};
  EXPECT_EQ(editor.edit(typed("x my", {CtrlO})), "x \"my file.txt\"");
  EXPECT_TRUE(editor.faults.empty());
}

// Tab bound to menu-complete goes straight into the menu and steps on in
// it; a single name is completed as Tab completes it.
TEST(MenuComplete, TabOpensTheMenuAndStepsThroughIt) {
  KeyScope tab(keys::Tab, edit::menuComplete);
  struct Case {
    const char* name;
    Names files;
    std::vector<int> keys;  // after "x a"
    std::string menu;       // the window before the last key ("" unchecked)
    std::string line;
  };
  const Case cases[] = {
      {"the first name at once", {"a2", "a1", "a3"}, {keys::Tab, keys::Enter}, "x a1 [1/3]", "x a1"},
      {"tab steps on", {"a2", "a1", "a3"}, {keys::Tab, keys::Tab, keys::Tab, keys::Enter}, "x a3 [3/3]", "x a3"},
      {"escape gives the word back", {"a2", "a1"}, {keys::Tab, keys::Escape}, "x a1 [1/2]", "x a"},
      {"one name is completed and closed", {"alone.txt"}, {keys::Tab}, "", "x alone.txt "},
      {"a name with a blank is quoted", {"a b.txt"}, {keys::Tab}, "", "x \"a b.txt\" "},
      {"no name, no change", {"b"}, {keys::Tab}, "", "x a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompletingEditor editor;
    editor.files = c.files;
    EXPECT_EQ(editor.edit(typed("x a", c.keys)), c.line);
    if (!c.menu.empty()) {
      EXPECT_EQ(editor.windows[editor.windows.size() - 2], c.menu);
    }
    EXPECT_TRUE(editor.faults.empty());
  }
}

// In a single-quoted span being typed the menu's names stay in the span,
// which the name taken closes.
TEST(MenuComplete, NamesStayInASingleQuotedSpan) {
  if (!singleQuotesGroup()) GTEST_SKIP() << "single quotes are characters on this host";
  KeyScope tab(keys::Tab, edit::menuComplete);
  CompletingEditor editor;
  editor.files = {"a b.txt", "a c.txt", "a'd.txt"};
  EXPECT_EQ(editor.edit(typed("x 'a", {keys::Tab, keys::Tab, keys::Enter})), "x 'a c.txt'");
  EXPECT_EQ(editor.edit(typed("x 'a", {keys::Tab, keys::Tab, keys::Tab, keys::Enter})), "x \"a'd.txt\"");
  EXPECT_TRUE(editor.faults.empty());
}

TEST(CycleCompletion, QuotedWordKeepsItsQuoteInTheMenu) {
  CompletingEditor editor;
  editor.files = {"my a", "my b"};
  EXPECT_EQ(editor.edit(typed("x \"my", {CtrlO, CtrlO, keys::Enter})), "x \"my b\"");
  EXPECT_EQ(editor.windows[editor.windows.size() - 3], "x \"my a [1/2]");
}

// The menu puts a name in as completion does: quoted as it needs, cut at
// a double quote, behind ".\" when it is a program of the current
// directory.
TEST(CycleCompletion, MenuQuotesAsCompletionDoes) {
  const SourcesCase cases[] = {
      {{"a(1)", "a(2)"}, {}, {}, "x a", "x \"a(2)\""},
      {{"a'1", "a'2"}, {}, {}, "x a", "x \"a'2\""},
      {{"a\"1", "a\"2"}, {}, {}, "x a", "x a"},
      {{"a b\"1", "a b\"2"}, {}, {}, "x a", "x \"a b"},
      {{}, {"a1", "a2"}, {}, "a", ".\\a2"},
      {{}, {"a 1", "a 2"}, {}, "a", "\".\\a 2\""},
      {{}, {"runx;id"}, {"runcon"}, "run", "\".\\runx;id\""},
  };
  for (const SourcesCase& c : cases)
    EXPECT_EQ(editWith(c, {CtrlO, CtrlO, keys::Enter}), c.expected) << c.line;
}

TEST(CycleCompletion, ListingFromTheMenuShowsTheMenuAgain) {
  CompletingEditor editor;
  editor.files = {"a1", "a2"};
  EXPECT_EQ(editor.edit(typed("x a", {CtrlO, keys::Tab, CtrlO, keys::Enter})), "x a2");
  EXPECT_EQ(lines(editor.listed), (std::vector<std::string>{"", "a1 a2"}));
  EXPECT_TRUE(editor.faults.empty());
}

// A menu wider than the window scrolls it; once the menu is gone the line
// is shown from where it was shown before.
TEST(CycleCompletion, WideMenuGivesTheWindowBack) {
  for (int key : {static_cast<int>(keys::Escape), static_cast<int>('z')}) {
    CompletingEditor editor(10);
    editor.files = {std::string(30, 'w'), "wx"};
    editor.edit(typed("print w", {CtrlO, CtrlO, key}));
    EXPECT_EQ(editor.last.left, 0) << key;
    EXPECT_EQ(editor.last.window, key == keys::Escape ? "print w" : "print wxz") << key;
    EXPECT_TRUE(editor.faults.empty()) << key;
  }
}

TEST(CycleCompletion, WordLeftOfTheWindowStaysInStep) {
  const std::string word = "abcdefghijklmnop";
  for (int key : {static_cast<int>(keys::Escape), static_cast<int>(keys::Enter), static_cast<int>('z')}) {
    CompletingEditor editor(10);
    editor.files = {word + "1", word + "2"};
    editor.edit(typed("x " + word, {CtrlO, CtrlO, key}));
    EXPECT_TRUE(editor.faults.empty()) << key;
    const std::string expected = key == keys::Escape ? "x " + word
                                 : key == keys::Enter ? "x " + word + "2"
                                                      : "x " + word + "2z";
    EXPECT_EQ(editor.last.logical, expected) << key;
  }
}

// A word of wide and multi-byte characters that starts left of the window:
// the menu leaves out what the window hides and pads every name by the
// columns it shows, so the counts stand in one column.
TEST(CycleCompletion, MenuPadsHiddenCharactersByColumns) {
  TextEncodingScope utf8(TextEncoding::Utf8);
  const std::string word = "\xC3\xA9\xC3\xA9\xE6\xBC\xA2\xE6\xBC\xA2\xC3\xA9\xC3\xA9";
  const std::string tail(20, 'z');
  CompletingEditor editor(12);
  editor.files = {word + "1", word + "222"};
  // The cursor goes back to the end of the word; the window follows it.
  std::vector<int> keys(tail.size() + 1, keys::Left);
  keys.insert(keys.end(), {CtrlO, CtrlO, keys::Escape});
  editor.edit(typed("x " + word + " " + tail, keys));
  EXPECT_TRUE(editor.faults.empty());
  const std::string first = editor.windows[editor.windows.size() - 3];
  const std::string second = editor.windows[editor.windows.size() - 2];
  EXPECT_EQ(first.substr(0, 9), "1   [1/2]") << first;
  EXPECT_EQ(second.substr(0, 9), "222 [2/2]") << second;
}

// The window's edge cuts a control unit of the word ("^I" of a Tab): when
// the menu is withdrawn the edge keeps its mark.
TEST(CycleCompletion, WithdrawnWordCutByTheEdgeKeepsItsMark) {
  for (int key : {static_cast<int>(keys::Escape), static_cast<int>(keys::CtrlC)}) {
    CompletingEditor editor(5);
    editor.commands = {"a1", "a2"};
    editor.edit({'x', keys::CtrlV, keys::Tab, '*', '!', 'x', 'x', CtrlO, key});
    EXPECT_TRUE(editor.faults.empty()) << key;
    EXPECT_EQ(editor.last.window, "^*!xx") << key;
  }
}

TEST(CycleCompletion, EndOfInputInTheMenuEndsTheLine) {
  CompletingEditor editor;
  editor.files = {"a1", "a2"};
  editor.add(typed("x a", {CtrlO}));
  EXPECT_EQ(editor.run(), -1);
}

TEST(CycleCompletion, MenuCountsBeyondSixteenBits) {
  CompletingEditor editor(60);
  for (int i = 0; i < 40000; ++i) editor.files.push_back("n" + std::to_string(100000 + i));
  editor.edit(typed("x n", {CtrlTab, CtrlP}));
  EXPECT_EQ(editor.windows.back(), "x n139999 [40000/40000]");
}

// Random keys over names with blanks, quotes, control bytes, double-byte
// characters and a directory, in windows from 2 to 14 columns: outside a
// menu the screen always shows what the buffer holds.
TEST(CompletionRandomKeys, ScreenAndBufferStayInStep) {
  const std::vector<int> pool = {'a', 'b', 'x', ' ', '"', '~', '*', 0x82A0, 0x82,
                                 keys::Tab, keys::Tab, CtrlO, CtrlO, CtrlTab, CtrlP, CtrlN,
                                 keys::Up, keys::Down, keys::Escape, keys::CtrlC, keys::CtrlD,
                                 keys::Left, keys::Right, keys::Home, keys::End,
                                 keys::Backspace, keys::CtrlU};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    CompletingEditor e(2 + seed % 13);
    e.files = {"abase\\", "a b", "bx", "b\x01y", "\x82\xa0z", "\"q", "~x y\\",
               std::string(30, 'x')};
    e.commands = {"abc", "a b c", "xx"};
    for (int i = 0; i < 3000; ++i) e.add(pool[random() % pool.size()]);
    e.run();
    ASSERT_TRUE(e.faults.empty());
  }
}

}  // namespace
