/*
 * Checks the history listing and the reading of a file into the history, on shells whose output
 * and errors are captured as text. The fixture fills a shell with numbered entries, run() returns
 * what one command printed, and listing() builds the expected text from the same numbering.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/builtins.h"
#include "tests/unit/platform/fixtures.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

class HistoryCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell.capture();
    for (int i = 0; i < 14; ++i) shell.entries.appendCopy(String(("line " + std::to_string(i)).c_str()));
  }
  std::string run(const char* args) {
    shell.outText.clear();
    builtinHistory(shell, String(args));
    return shell.outText;
  }
  // The listing of entries [from, to) of the fixture.
  static std::string listing(int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += std::to_string(i) + " : line " + std::to_string(i) + "\n";
    return out;
  }
  HistoryLinesShell shell;
};

TEST_F(HistoryCommandTest, ListsTheLastEntriesWithTheirIndexes) {
  struct Case {
    const char* args;
    int from;
  };
  // A count of 3 starts at 14 - 3 = 11, and one above 14 lists everything. Zero, a negative
  // number, a word and a number too long to hold all fall back to ten entries.
  for (const Case& c : {Case{"", 4}, Case{"3", 11}, Case{"3 more", 11}, Case{"0", 4},
                        Case{"x", 4}, Case{"-2", 4}, Case{"14", 0}, Case{"200", 0},
                        Case{"99999999999999999999", 4}}) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(c.args), listing(c.from, 14));
  }
}

TEST_F(HistoryCommandTest, ControlBytesShowAsCaretForms) {
  shell.entries.clear();
  // A control byte shows as a caret and the character 0x40 above it, so 0x1b becomes "^[". Bytes
  // from 0x81 up go out unchanged.
  shell.entries.appendCopy(String("a\tb\x1b[0m\x01\x81\x40\xfe"));
  EXPECT_EQ(run(""), "0 : a^Ib^[[0m^A\x81\x40\xfe\n");
}

TEST_F(HistoryCommandTest, IndexesPastSixteenBitsAreWrittenInFull) {
  shell.entries.clear();
  // The last index is 40000, past the 32767 a signed 16-bit number can hold.
  for (int i = 0; i < 40001; ++i) shell.entries.appendCopy(String("x"));
  EXPECT_EQ(run("2"), "39999 : x\n40000 : x\n");
}

TEST(HistoryCommand, AShellWithoutAHistoryListsNothing) {
  LinesShell shell;
  shell.capture();
  builtinHistory(shell, String(""));
  EXPECT_EQ(shell.outText, "");
}

TEST(SourceHistory, AppendsEveryLineOfTheFileToTheHistory) {
  TempDir dir;
  // Covers a blank line, which becomes an empty entry, and a last line without a line end, which
  // still counts.
  dir.write("lines", "one\r\n\r\ntwo \"x\"\nthree");
  HistoryLinesShell shell;
  shell.capture();
  shell.record({"source -h lines"});
  builtinSource(shell, String(("-h \"" + dir.file("lines") + "\"").c_str()));
  EXPECT_EQ(shell.recorded(),
            (std::vector<std::string>{"source -h lines", "one", "", "two \"x\"", "three"}));
  EXPECT_EQ(shell.errText, "");
  builtinSource(shell, String(("-h " + dir.file("missing")).c_str()));
  EXPECT_EQ(shell.errText, dir.file("missing") + ": no such file or directory.\n");
  // The missing file added no entry: the count is still the command line plus the four lines read
  // before.
  EXPECT_EQ(shell.entries.entryCount(), 5);
}

}  // namespace
