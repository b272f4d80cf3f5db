// Recalling history entries and the search that offers a line's or a
// word's rest, on a screen model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/history.h"
#include "editor/keymap.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/editor_scopes.h"
#include "tests/unit/editor/screen_editor.h"

namespace {

using namespace keys;
using Lines = std::vector<std::string>;

enum : int { CtrlN = 0x0E, CtrlP = 0x10, VzBack = 0x13C, VzForward = 0x13D };  // F2, F3 bound below
enum : int { CtrlG = 0x07, CtrlR = 0x12, CtrlS = 0x13, AltPeriod = 0x134 };

// The vz commands have no default keys; F2 and F3 get them for each test.
class VzKeys {
 public:
  // The members are initialised before the body runs, so both old commands are saved before the
  // key map is overwritten.
  VzKeys() : back(commandFor(VzBack)), forward(commandFor(VzForward)) {
    keyMap[VzBack] = edit::vzPreviousHistory;
    keyMap[VzForward] = edit::vzNextHistory;
  }
  ~VzKeys() {
    keyMap[VzBack] = back;
    keyMap[VzForward] = forward;
  }
  // A copy would put the old commands back when it is destroyed, while the first object's test
  // still needs the vz ones.
  VzKeys(const VzKeys&) = delete;
  VzKeys& operator=(const VzKeys&) = delete;

 private:
  EditCommand back, forward;
};

// While a search offers text the row shows more than the buffer holds, so
// the in-step check rests from a vz key up to the key that ends the search.
// Every window is recorded before each key.
class HistoryEditor : public ScreenEditor {
 public:
  // The lines are appended in the order given, so the last one is the newest entry and the first
  // that Up reaches.
  explicit HistoryEditor(const Lines& earlier, int columns = 40) : ScreenEditor(columns) {
    for (const std::string& line : earlier) recall().history().appendCopy(String(line.c_str()));
  }
  // The window is recorded before the key is fetched, so it shows what the previous key did, and
  // the last record is the screen on which the keys ran out. For the same reason checking is set
  // from the searching flag the previous key left, and the flag is updated for the new key only
  // afterwards.
  int getKey() override {
    windows.push_back(window());
    cursorColumns.push_back(column);
    checking = !searching;
    int key = ScreenEditor::getKey();
    EditCommand command = key >= 0 ? commandFor(key) : nullptr;
    searching = command == edit::vzPreviousHistory || command == edit::vzNextHistory;
    // The incremental search shows itself instead of the line from its key
    // up to the key that ends it (one that is no character, no Backspace
    // and no search key).
    if (command == edit::reverseSearchHistory || command == edit::forwardSearchHistory) incremental = true;
    else if (incremental && command != edit::backwardDeleteChar && !isCharacterKey(key)) incremental = false;
    searching = searching || incremental;
    return key;
  }
  // Runs the keys as one line until they run out.
  std::string edit(const std::string& text, const std::vector<int>& after) {
    type(text);
    add(after);
    run();
    return last.logical;
  }
  Lines entries() const {
    Lines out;
    for (int i = 0; i < recall().history().entryCount(); ++i) out.emplace_back(recall().history().entryAt(i)->text());
    return out;
  }

  std::vector<std::string> windows;
  std::vector<int> cursorColumns;  // of the terminal's cursor, with each window

 private:
  bool searching = false;
  bool incremental = false;
};

// The edited line takes part in the ring as its newest place. With "one" and "two" in the history
// and "ed" typed, Up gives two, one, ed, and Down from ed goes to one. A change to a recalled
// entry is dropped on leaving it: "two" with an x added is "two" again after Up and Down. A change
// to the edited line stays.
TEST(HistoryRecall, StepsWrapAroundAndKeepTheEditedLine) {
  struct Case {
    const char* title;
    Lines earlier;
    const char* typed;
    std::vector<int> keys;
    const char* line;
  };
  const Case cases[] = {
      {"only the edited line: it comes back", {}, "", {Up}, ""},
      {"only the edited line, typed: kept", {}, "ab", {Up}, "ab"},
      {"up shows the newest", {"one", "two"}, "", {Up}, "two"},
      {"twice shows the older", {"one", "two"}, "", {Up, Up}, "one"},
      {"past the oldest comes the edited line", {"one", "two"}, "ed", {Up, Up, Up}, "ed"},
      {"down first wraps to the oldest", {"one", "two"}, "ed", {Down}, "one"},
      {"down past the newest comes the edited line", {"one", "two"}, "ed", {Up, Down}, "ed"},
      {"and on to the oldest", {"one", "two"}, "ed", {Up, Down, Down}, "one"},
      {"ctrl-p and ctrl-n step too", {"one", "two"}, "", {CtrlP, CtrlP, CtrlN}, "two"},
      {"a changed old entry is not kept", {"one", "two"}, "ab", {Up, 'x', Up, Down}, "two"},
      {"the edited line is kept after changes", {"one"}, "ab", {Up, Down, 'c', Up, Down}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HistoryEditor editor(c.earlier);
    EXPECT_EQ(editor.edit(c.typed, c.keys), c.line);
    EXPECT_EQ(editor.last.pos, static_cast<int>(std::string(c.line).size()));
    EXPECT_EQ(editor.entries(), c.earlier);  // the ended line leaves no entry
  }
}

TEST(HistoryRecall, ALongEntryShowsItsEndAndAShortOneClearsTheRest) {
  // The second Up reaches the older entry of 33 characters. The window holds the last 20 of them,
  // 17 x and "end".
  HistoryEditor editor({std::string(30, 'x') + "end", "ab"}, 20);
  editor.edit("", {Up, Up});
  EXPECT_EQ(editor.last.window, std::string(17, 'x') + "end");
  editor.checking = true;
  // Here the order is turned round, so "ab" is drawn over a full window and leftovers of the long
  // entry would show behind it.
  HistoryEditor shorter({"ab", std::string(30, 'x')}, 20);
  EXPECT_EQ(shorter.edit("", {Up, Up}), "ab");
  EXPECT_EQ(shorter.last.window, "ab");
}

TEST(HistoryRecall, ARecalledLineAcceptedAgainLeavesOneEntry) {
  HistoryEditor editor({"cd work", "make all"});
  editor.type("");
  editor.add({Up, Enter});
  String line;
  // run() returns the length of the accepted line, 8 for "make all". The recalled text goes in
  // neither as a second entry nor in another place.
  EXPECT_EQ(editor.run(line), 8);
  EXPECT_STREQ(line.text(), "make all");
  EXPECT_EQ(editor.entries(), (Lines{"cd work", "make all"}));
}

// While an offer stands, line and shown differ: the rest of the match is on the screen but not yet
// in the buffer. They agree again once another key has inserted it or nothing is offered.
struct SearchCase {
  const char* title;
  Lines earlier;
  const char* typed;
  std::vector<int> keys;
  const char* line;    // the line when the keys have run out
  const char* shown;   // the window when the keys have run out
};

class VzSearchCases : public ::testing::TestWithParam<SearchCase> {};

// The keys run out without Enter, so each case looks at the line in the middle of editing. The
// last recorded window was taken just before the read that found no more keys.
TEST_P(VzSearchCases, OffersTheRestAndInsertsItOnAnotherKey) {
  const SearchCase& c = GetParam();
  VzKeys bound;
  HistoryEditor editor(c.earlier);
  EXPECT_EQ(editor.edit(c.typed, c.keys), c.line);
  ASSERT_FALSE(editor.windows.empty());
  EXPECT_EQ(editor.windows.back(), c.shown);
  EXPECT_TRUE(editor.faults.empty());
}

const Lines gitLines = {"git status", "make", "git commit", "gitk"};
const Lines fileLines = {"make all", "cp main.c mark.txt", "vi \"my map\" x", "ls"};

// For "ls ma" the search goes from the newest entry to the oldest, but through the words of one
// entry from left to right. "ls" has no word behind its command, the words after "vi" do not begin
// with "ma", and "cp main.c mark.txt" gives main.c, then mark.txt. In "make all" the match is the
// command itself, which does not count, so the third press has nothing to offer.
INSTANTIATE_TEST_SUITE_P(
    History, VzSearchCases,
    ::testing::Values(
        // Whole lines, while the cursor is in the first word.
        SearchCase{"the newest line with the prefix", gitLines, "gi", {VzBack}, "gi", "gitk"},
        SearchCase{"again: the next older", gitLines, "gi", {VzBack, VzBack}, "gi", "git commit"},
        SearchCase{"and back towards the newer", gitLines, "gi", {VzBack, VzBack, VzForward}, "gi", "gitk"},
        SearchCase{"past the oldest: nothing offered", gitLines, "gi",
                   {VzBack, VzBack, VzBack, VzBack}, "gi", "gi"},
        SearchCase{"forward first does nothing", gitLines, "gi", {VzForward}, "gi", "gi"},
        SearchCase{"a line matching nothing", gitLines, "zz", {VzBack}, "zz", "zz"},
        SearchCase{"another key inserts the rest", gitLines, "gi", {VzBack, VzBack, 'x'},
                   "git commitx", "git commitx"},
        SearchCase{"and runs its command", gitLines, "gi", {VzBack, Home, 'x'}, "xgitk", "xgitk"},
        SearchCase{"an empty line offers the previous line", gitLines, "", {VzBack, End}, "gitk", "gitk"},
        SearchCase{"the same line in two entries is offered twice", {"git x", "ls", "git x"}, "g",
                   {VzBack, VzBack, End}, "git x", "git x"},
        // Words, once the cursor is past the first word.
        SearchCase{"the newest word but never a command", fileLines, "ls ma", {VzBack}, "ls ma",
                   "ls main.c"},
        SearchCase{"the next word of the same entry", fileLines, "ls ma", {VzBack, VzBack}, "ls ma",
                   "ls mark.txt"},
        SearchCase{"no older word: nothing offered", fileLines, "ls ma", {VzBack, VzBack, VzBack},
                   "ls ma", "ls ma"},
        SearchCase{"forward walks the words back", fileLines, "ls ma", {VzBack, VzBack, VzForward, End},
                   "ls main.c", "ls main.c"},
        SearchCase{"quoted words are whole", fileLines, "ls \"m", {VzBack, End}, "ls \"my map\"",
                   "ls \"my map\""},
        SearchCase{"a word after a blank matches every word", fileLines, "ls ", {VzBack, End},
                   "ls \"my map\"", "ls \"my map\""},
        SearchCase{"uncut entries are skipped whole", {"ab cd", "x y z"}, "q c", {VzBack, End},
                   "q cd", "q cd"}),
    [](const ::testing::TestParamInfo<SearchCase>& tested) {
      // GoogleTest takes only letters, digits and underscores in the name of a case, and the names
      // in a suite must differ. A new title therefore has to differ from the others even after its
      // blanks and punctuation have become underscores.
      std::string name;
      for (const char* p = tested.param.title; *p; ++p) name += isAsciiLetter(*p) ? *p : '_';
      return name;
    });

TEST(VzSearch, EnterInsertsTheOfferAndAcceptsTheLine) {
  VzKeys bound;
  HistoryEditor editor(gitLines);
  editor.type("gi");
  editor.add({VzBack, VzBack, Enter});
  String line;
  // Enter does two things here: it takes the offered "mmit"-style rest into the buffer and then
  // ends the line, so the result is the whole "git commit", 10 characters, and not the typed 2.
  EXPECT_EQ(editor.run(line), 10);
  EXPECT_STREQ(line.text(), "git commit");
  EXPECT_EQ(editor.entries().back(), "git commit");
}

TEST(VzSearch, AnOfferWiderThanTheWindowScrollsIt) {
  VzKeys bound;
  // The entry has 4 + 40 + 3 = 47 characters against 20 columns, so the row has to scroll both
  // when the rest is offered and when End inserts it.
  HistoryEditor editor({"git " + std::string(40, 'y') + "end"}, 20);
  EXPECT_EQ(editor.edit("gi", {VzBack, End}), "git " + std::string(40, 'y') + "end");
  EXPECT_TRUE(editor.faults.empty());
}

TEST(VzSearch, TheEndOfInputDuringASearchEndsTheLine) {
  VzKeys bound;
  HistoryEditor editor(gitLines);
  editor.type("gi");
  editor.add(VzBack);
  String line;
  // With no key left the line ends with -1, not with a length, and neither the typed "gi" nor the
  // offer reaches the history.
  EXPECT_EQ(editor.run(line), -1);
  EXPECT_EQ(editor.entries(), gitLines);
}

// ---- Recall by prefix -------------------------------------------------------------

// F5 and F6 run the two searches in these tests; no key does by default.
const int SearchBack = 0x13F, SearchForward = 0x140;

TEST(PrefixRecall, RecallsOnlyLinesThatBeginWithTheTextBeforeTheCursor) {
  struct Case {
    const char* title;
    const char* typed;
    std::vector<int> keys;
    const char* line;
  };
  // Oldest first; "ls a" stands twice, apart.
  const Lines earlier = {"ls a", "cd x", "ls a", "lsof", "ls b", "make"};
  // For "ls" the matches from the newest are "ls b", "lsof" and "ls a"; the older "ls a" equals
  // the one shown and is passed over, so more presses change nothing. Recall moves the cursor to
  // the end of the line, yet the next press goes on with the prefix of the first: after "ls " the
  // second Up still finds "ls a". With "ls zz" three Lefts leave the cursor behind "ls", and that
  // alone is the prefix.
  const Case cases[] = {
      {"the newest match", "ls", {Up}, "ls b"},
      {"older ones, each shown once", "ls", {Up, Up, Up}, "ls a"},
      {"past the oldest nothing changes", "ls", {Up, Up, Up, Up, Up}, "ls a"},
      {"down goes back to newer ones", "ls", {Up, Up, Up, Down}, "lsof"},
      {"and past the newest to the line being typed", "ls", {Up, Down}, "ls"},
      {"down first changes nothing", "ls", {Down}, "ls"},
      {"the prefix stays while the keys follow one another", "ls ", {Up, Up}, "ls a"},
      {"the text behind the cursor is no part of it", "ls zz", {Left, Left, Left, Up}, "ls b"},
      {"a line equal to the one shown is passed over", "ls b", {Left, Left, Up}, "lsof"},
      {"an empty prefix takes every line", "", {Up, Up}, "ls b"},
      {"nothing begins with it", "zz", {Up}, "zz"},
      {"ctrl-p searches too", "ls", {CtrlP}, "ls b"},
  };
  OptionScope prefixRecall("prefixrecall");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HistoryEditor editor(earlier);
    EXPECT_EQ(editor.edit(c.typed, c.keys), c.line);
    EXPECT_EQ(editor.last.pos, static_cast<int>(std::string(c.line).size()));
    EXPECT_TRUE(editor.faults.empty());
  }
}

TEST(PrefixRecall, TheSearchCommandsWorkWhateverTheOptionSays) {
  KeyScope back(SearchBack, edit::historySearchBackward);
  KeyScope forward(SearchForward, edit::historySearchForward);
  HistoryEditor editor({"ls a", "cd x", "ls b"});
  // The two steps back show "ls b" and "ls a", passing "cd x", and the step forward returns to "ls
  // b". The option is not set here, so Up in the second editor steps through every entry and does
  // stop at "cd x".
  EXPECT_EQ(editor.edit("ls", {SearchBack, SearchBack, SearchForward}), "ls b");
  HistoryEditor plain({"ls a", "cd x", "ls b"});
  EXPECT_EQ(plain.edit("ls", {Up, Up}), "cd x");  // Up as before
}

TEST(PrefixRecall, DoubleByteAndUtf8Prefixes) {
  OptionScope prefixRecall("prefixrecall");
  // Both entries begin with the lead byte 0x82, and the newer one is the wrong one. Comparing
  // anything less than the whole character would recall it. The UTF-8 pair below differs only in
  // its third byte.
  HistoryEditor sjis({"\x82\xa0" "x", "\x82\xa2" "y"});
  EXPECT_EQ(sjis.edit("\x82\xa0", {Up}), "\x82\xa0" "x");
  // The encoding is switched after the double-byte editor has finished and before the next one is
  // built, so each editor works in one encoding throughout.
  TextEncodingScope utf8(TextEncoding::Utf8);
  HistoryEditor wide({"\xe3\x81\x82x", "\xe3\x81\x84y"});
  wide.add(keysOf("\xe3\x81\x82", false));
  EXPECT_EQ(wide.edit("", {Up}), "\xe3\x81\x82x");
  EXPECT_TRUE(wide.faults.empty());
}

struct IncrementalCase {
  const char* title;
  Lines earlier;
  const char* typed;
  std::vector<int> keys;
  const char* line;  // when the keys have run out
  int pos;
  const char* shown;  // the window then
};

// What the search shows, what a key that ends it leaves in the line and
// where the cursor stands.
TEST(IncrementalSearch, ShowsTheEntryFoundAndEndsByTheKeyThatComes) {
  const Lines lines = {"make all", "cd src", "make clean", "print one two"};
  // While the search runs, line still holds what was there before, since the entry is taken over
  // only by the key that ends the search. That key then acts as usual: "two" starts at 10 in
  // "print one two", and Left moves the cursor to 9. After "cd", found at 0, Right goes to 1 and X
  // lands there. The literals are split behind "\x12" because a following c, d or a would be read
  // as part of the hex escape.
  const IncrementalCase cases[] = {
      {"the newest entry that holds the text", lines, "", keysOf("\x12" "mak"), "", 0,
       "(search) 'mak': make clean"},
      {"again: the next older", lines, "", keysOf("\x12" "mak\x12"), "", 0,
       "(search) 'mak': make all"},
      {"past the oldest it fails and keeps the entry", lines, "", keysOf("\x12" "mak\x12\x12"), "", 0,
       "(failed search) 'mak': make all"},
      {"a longer text that failed fails on", lines, "", keysOf("\x12" "makx" "e"), "", 0,
       "(failed search) 'makxe': make clean"},
      {"Ctrl-S steps to the newer one", lines, "", keysOf("\x12" "mak\x12\x13"), "", 0,
       "(search) 'mak': make clean"},
      {"Backspace takes the last key back", lines, "", keysOf("\x12" "mak\x12\x08"), "", 0,
       "(search) 'mak': make clean"},
      {"Backspace past the start changes nothing", lines, "ab", keysOf("\x12" "\x08\x08"), "ab", 2,
       "(search) '': ab"},
      {"another key takes the entry, the cursor on the text, and acts", lines, "x",
       keysOf("\x12" "two") + std::vector<int>{Left}, "print one two", 9, "print one two"},
      {"a character key after the search is typed", lines, "", keysOf("\x12" "cd") + std::vector<int>{Right, 'X'},
       "cXd src", 2, "cXd src"},
      {"Esc gives the line back as it was", lines, "typed", keysOf("\x12" "mak") + std::vector<int>{Escape},
       "typed", 5, "typed"},
      {"and so does Ctrl-G", lines, "typed", keysOf("\x12" "mak") + std::vector<int>{CtrlG}, "typed", 5, "typed"},
      {"Ctrl-S after Up searches newer entries", {"a1", "b2", "a3"}, "", std::vector<int>{Up, Up} + keysOf("\x13" "a"),
       "b2", 2, "(search) 'a': a3"},
      {"the line being edited is not searched", {"zz"}, "make", keysOf("\x12" "mak"), "make", 4,
       "(failed search) 'mak': make"},
  };
  for (const IncrementalCase& c : cases) {
    SCOPED_TRACE(c.title);
    HistoryEditor editor(c.earlier);
    EXPECT_EQ(editor.edit(c.typed, c.keys), c.line);
    EXPECT_EQ(editor.last.pos, c.pos);
    ASSERT_FALSE(editor.windows.empty());
    EXPECT_EQ(editor.windows.back(), c.shown);
    EXPECT_TRUE(editor.faults.empty());
  }
}

TEST(IncrementalSearch, EnterRunsTheEntryAndCtrlCGivesTheLineUp) {
  HistoryEditor editor({"make all", "ls"});
  editor.type("ed");
  editor.add(keysOf("\x12" "all\r"));
  String line;
  EXPECT_EQ(editor.run(line), 8);
  EXPECT_STREQ(line.text(), "make all");
  HistoryEditor given({"make all"});
  given.type("ed");
  given.add(keysOf("\x12" "all\x03"));
  // The string starts with text in it so that the test can tell that Ctrl-C empties it. The result
  // is 0, an empty line, unlike the -1 at the end of input.
  String none("x");
  EXPECT_EQ(given.run(none), 0);
  EXPECT_STREQ(none.text(), "");
  EXPECT_EQ(given.entries(), (Lines{"make all"}));
}

// A search key on no text looks for the text of the search before.
TEST(IncrementalSearch, AnEmptyTextTakesTheTextSearchedBefore) {
  // The text searched for outlives the editor that used it, so the first editor has to run to its
  // end before the second. There the first Ctrl-R opens the search, the second takes over "cd" and
  // finds "cd two", and the third goes on to "cd one".
  HistoryEditor first({"cd one", "ls", "cd two"});
  first.edit("", keysOf("\x12" "cd\r"));
  HistoryEditor second({"cd one", "ls", "cd two"});
  second.edit("", keysOf("\x12\x12\x12"));
  EXPECT_EQ(second.windows.back(), "(search) 'cd': cd one");
}

// The window shows the part of the text the cursor needs: the start is cut
// off on the left, and the cursor stands on the text found.
TEST(IncrementalSearch, AnEntryWiderThanTheWindowIsCutOnTheLeft) {
  HistoryEditor editor({"print " + std::string(30, 'x') + "needle end"}, 20);
  editor.edit("", keysOf("\x12" "needle"));
  // The match starts at 36, behind "print " and 30 x. The cursor stands on its first letter in the
  // last column, 19, with 19 x to its left; the search text in front of the entry is cut off as
  // well.
  EXPECT_EQ(editor.windows.back(), std::string(19, 'x') + "n");
  EXPECT_EQ(editor.cursorColumns.back(), 19);
  EXPECT_TRUE(editor.faults.empty());
}

TEST(YankLastArg, TheLastWordOfOneLineBackThenOfTheLinesBefore) {
  const Lines lines = {"cp a \"b c\"", "", "print one two"};
  struct Case {
    const char* title;
    const char* typed;
    std::vector<int> keys;
    const char* line;
  };
  // A press that directly follows another replaces the word just inserted, so "two" gives way to
  // the quoted "b c", which counts as one word. Any key in between ends that run: after the blank
  // the first "two" stays, and the search begins again at the newest line.
  const Case cases[] = {
      {"the previous line's last word", "x ", {AltPeriod}, "x two"},
      {"again: the older line's instead, empty lines passed", "x ", {AltPeriod, AltPeriod}, "x \"b c\""},
      {"past the oldest the word stays", "x ", {AltPeriod, AltPeriod, AltPeriod}, "x \"b c\""},
      {"after another key it starts again", "", {AltPeriod, ' ', AltPeriod}, "two two"},
      {"at the cursor inside the line", "ab", {Left, AltPeriod}, "atwob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HistoryEditor editor(lines);
    EXPECT_EQ(editor.edit(c.typed, c.keys), c.line);
    EXPECT_TRUE(editor.faults.empty());
  }
  // Nothing found the first time: a second press finds nothing either and
  // takes nothing away (what an earlier line put in is not this line's).
  HistoryEditor empty({"", " "});
  EXPECT_EQ(empty.edit("xyz", {AltPeriod, AltPeriod}), "xyz");
}

}  // namespace
