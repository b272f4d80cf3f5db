/*
 * Checks how a block of shell lines is collected into a BufferedShell and how such a body behaves
 * when it runs again. The collectBlock tests feed scripted lines through a source shell, then
 * compare the stored lines, the prompts on show at each read and how far the source was consumed.
 * The StalePlanTest cases run whole scripts through runShell and compare the log that testprobe
 * fills, which shows the definition each statement met. That log and the alias, sub, option and
 * suffix tables are shared between tests, so the fixture clears the log before a case and the
 * names after it.
 */
#include "shell/read/bodies.h"

#include <gtest/gtest.h>

#include "tests/unit/shell/shell_fixtures.h"

namespace {

TEST(IsClosingBraceLine, CountsBracesAsCharacters) {
  struct Case {
    const char* text;
    int expected;
  };
  // The result is 1 when the line ends in a "}" character and holds more "}" than "{": "{}}" has
  // two against one, "{ x }" only one against one. The size of the surplus does not show, since
  // "}}" also gives 1.
  const Case cases[] = {
      {"}", 1},          {"print b }", 1},     {"}}", 1},        {"{}}", 1},
      {"a{ }", 0},       {"{ x }", 0},         {"} x", 0},       {"", 0},
      {"x\x81}", 0},     // the "}" is a trail byte
      {"\x81}}", 1},     // one real "}" against no "{"
      {"{\x81{}", 0},    // one "{" and one "}" count
  };
  for (const Case& c : cases) EXPECT_EQ(isClosingBraceLine(c.text), c.expected) << c.text;
}

// A source that records the prompt on top of its stack at every read.
class PromptedLines : public LinesShell {
 public:
  using LinesShell::LinesShell;
  int readLine(String& line) override {
    const String* top = topPrompt();
    // Noted before the read, so a read that meets the end of input is counted too. An empty stack
    // is noted as "", which keeps the list in step with the reads.
    promptsSeen.push_back(top != nullptr ? top->text() : "");
    return LinesShell::readLine(line);
  }
  std::vector<std::string> promptsSeen;
};

std::vector<std::string> linesOf(const BufferedShell& body) {
  std::vector<std::string> out;
  for (const BodyLine& line : body.lines) out.push_back(line.text.text());
  return out;
}

using Lines = std::vector<std::string>;

TEST(CollectBlock, WordModeCountsNestedBlocksIgnoringCase) {
  // FOREACH opens an inner block and "End" closes it, so both are stored. The "end" in the seventh
  // line then closes the outer block and is not stored.
  PromptedLines source({"print a", "FOREACH y 1", "End", "end\"x\"", "endx", "foreach2",
                        "print b ; end ; print after", "next"});
  BufferedShell body;
  collectBlock(source, body, "foreach>", "foreach", "end");
  // Only a whole first word counts: end"x", endx and foreach2 are plain lines.
  EXPECT_EQ(linesOf(body),
            (Lines{"print a", "FOREACH y 1", "End", "end\"x\"", "endx", "foreach2", "print b"}));
  // Seven reads for the seven lines up to the closing "end"; "next" is still unread.
  EXPECT_EQ(source.promptsSeen, Lines(7, "foreach>"));
  EXPECT_EQ(source.topPrompt(), nullptr);
  EXPECT_STREQ(source.pending.text(), " print after");  // the rest of the line runs next
}

TEST(CollectBlock, BraceModeCutsTheClosingBrace) {
  LinesShell source({"x{", "print a", "}", "print {b} }", "after"});
  BufferedShell body;
  // "x{" opens a level that the lone "}" closes, so both stay in the body. "print {b} }" has two
  // "}" against one "{" and ends the block; just its last brace is cut, which leaves the blank
  // before it.
  collectBlock(source, body, "brace>", "{", "}");
  EXPECT_EQ(linesOf(body), (Lines{"x{", "print a", "}", "print {b} "}));
  EXPECT_EQ(source.next, 4u);
}

TEST(CollectBlock, TheEndOfInputKeepsWhatWasRead) {
  LinesShell source({"print a", "sub inner", "endsub", "# a comment", "print b"});
  // A prompt from an outer level: collectBlock may remove the one it pushes itself, but this one
  // has to be on top again afterwards.
  source.pushPrompt("more>");
  BufferedShell body;
  // The "endsub" closes only the inner sub, so the input runs out with the outer one still open.
  // The comment line is dropped, unlike one inside a here-document.
  collectBlock(source, body, "sub>", "sub", "endsub");
  EXPECT_EQ(linesOf(body), (Lines{"print a", "sub inner", "endsub", "print b"}));
  ASSERT_NE(source.topPrompt(), nullptr);
  EXPECT_STREQ(source.topPrompt()->text(), "more>");
}

// A here-document's lines are read right after its statement, each as it
// is, with the end word's prompt; none of them ends the block.
TEST(CollectBlock, KeepsTheLinesOfHereDocumentsAsWritten) {
  PromptedLines source({"cat <<END ; print x", "  a ; b & c", "end", "", "# c", "END", "end", "after"});
  BufferedShell body;
  // The first line is cut at ";" and the document belongs to "cat <<END", so " print x" is stored
  // after the document's lines although it was read before them. The "end" inside the document is
  // data; only the later one closes the block.
  collectBlock(source, body, "foreach>", "foreach", "end");
  EXPECT_EQ(linesOf(body), (Lines{"cat <<END", "  a ; b & c", "end", "", "# c", "END", " print x"}));
  std::vector<bool> documents;
  for (const BodyLine& line : body.lines) documents.push_back(line.document);
  // The end word's own line is flagged as part of the document, while the statements on either
  // side of it are not.
  EXPECT_EQ(documents, (std::vector<bool>{false, true, true, true, true, true, false}));
  EXPECT_EQ(source.promptsSeen,
            (Lines{"foreach>", "END>", "END>", "END>", "END>", "END>", "foreach>"}));
  EXPECT_EQ(source.next, 7u);
}

TEST(CollectBlock, ADocumentCutShortByTheEndOfInputEndsTheBlock) {
  LinesShell source({"cat <<E", "x"});
  BufferedShell body;
  // Two prompts are in play here, the document's and the block's; the empty stack below shows that
  // both are gone when the input ends early.
  collectBlock(source, body, "sub>", "sub", "endsub");
  EXPECT_EQ(linesOf(body), (Lines{"cat <<E", "x"}));
  EXPECT_EQ(source.topPrompt(), nullptr);
}

// What a body that runs again sees when what it names changes, in it or
// between its runs: every statement finds its command anew.
struct StaleCase {
  const char* name;
  Lines script;
  // What the testprobe calls log, in the order they run.
  Lines probes;
};

class StalePlanTest : public ::testing::TestWithParam<StaleCase> {
 protected:
  void SetUp() override { clearProbeLog(); }
  void TearDown() override {
    for (const char* alias : {"x", "y"}) aliasTable.put(alias, nullptr);
    for (const char* sub : {"s", "r", "called"}) subTable.put(sub, nullptr);
    // The foreach variables v and c are cleared from optionTable along with the switches, because
    // a name left behind could change what a later script expands or runs.
    for (const char* option : {"start", "backquote", "bracexp", "multilinequote", "v", "c"})
      optionTable.put(option, nullptr);
    suffixTable.put("txt", nullptr);
  }
};

TEST_P(StalePlanTest, BodySeesTheTablesAsTheyAreWhenEachStatementRuns) {
  LinesShell shell(GetParam().script);
  EXPECT_EQ(runShell(shell), 0);
  EXPECT_EQ(probeLog(), GetParam().probes);
}

// In SubRedefinedWhileItRuns, "r first" logs "top first" and then redefines r. "r deeper" already
// meets the new body, yet the old one goes on to "bottom first"; "r again" meets only the new one.
// In VariableNamesTheCommand three values give two log entries, as teststatus adds none.
INSTANTIATE_TEST_SUITE_P(
    Changes, StalePlanTest,
    ::testing::Values(
        StaleCase{"AliasRedefinedInTheBody",
                  {"foreach v 1 2", "alias x testprobe one $v", "x", "alias x testprobe two $v", "x",
                   "end"},
                  {"one 1", "two 1", "one 2", "two 2"}},
        StaleCase{"AliasDefinedEarlierInTheStatement",
                  {"foreach v 1 2", "alias y testprobe $v && y", "unalias y", "end"},
                  {"1", "2"}},
        StaleCase{"SubRedefinedInTheBody",
                  {"sub s", "testprobe first", "endsub", "foreach v 1 2", "s", "s{", "testprobe second",
                   "}", "s", "end"},
                  {"first", "second", "second", "second"}},
        StaleCase{"SubRedefinedWhileItRuns",
                  {"sub r", "testprobe top $1", "r{", "testprobe inner $1", "}", "r deeper",
                   "testprobe bottom $1", "endsub", "r first", "r again"},
                  {"top first", "inner deeper", "bottom first", "inner again"}},
        StaleCase{"BackquoteSwitchedOnBetweenRuns",
                  {"foreach v 1 2", "testprobe [`print $v`]", "option +backquote", "end"},
                  {"[`print 1`]", "[2]"}},
        StaleCase{"StartCommandChangedBetweenRuns",
                  {"foreach v 1 2", "option start testprobe $v", "word &", "end"},
                  {"1 word", "2 word"}},
        StaleCase{"SuffixChangedBetweenRuns",
                  {"foreach v 1 2", "suffix txt testprobe $v", "notes.txt a", "end"},
                  {"1 notes.txt a", "2 notes.txt a"}},
        // A line of the body is prepared again for a switch that an earlier
        // line set: as a line read after it at the top level would be.
        StaleCase{"BraceExpansionSwitchedOnInTheBody",
                  {"sub s", "option +bracexp", "testprobe {a,b}$1  c", "unoption bracexp", "testprobe {x,y}",
                   "endsub", "s 1", "s 2"},
                  {"a1 b1 c", "{x,y}", "a2 b2 c", "{x,y}"}},
        StaleCase{"QuoteContinuationSwitchedOnInTheBody",
                  {"foreach v 1 2", "option +multilinequote", "testprobe $v \"a", "b\"",
                   "unoption multilinequote", "end"},
                  {"1 \"a\nb\"", "2 \"a\nb\""}},
        StaleCase{"VariableNamesTheCommand",
                  {"sub called", "testprobe sub $1", "endsub", "foreach c testprobe teststatus called",
                   "$c %c%", "end"},
                  {"testprobe", "sub called"}}),
    [](const ::testing::TestParamInfo<StaleCase>& param) { return std::string(param.param.name); });

TEST(BufferedShell, HandsOutItsLinesAndArguments) {
  BufferedShell body;
  body.addStatement("one");
  body.addStatement("");
  EXPECT_EQ(body.argc(), 0);
  // With no arguments set, argv still gives an empty text and not null.
  EXPECT_STREQ(body.argv(0)->text(), "");
  String line;
  EXPECT_EQ(body.readLine(line), 3);
  EXPECT_EQ(body.atEnd(), 0);
  // An empty line reads as length 0, so only a negative result means the end.
  EXPECT_EQ(body.readLine(line), 0);
  EXPECT_NE(body.atEnd(), 0);
  EXPECT_EQ(body.readLine(line), -1);

  auto* words = new Vector;
  // Gives two words, so index 2 is the first one past the end and reads as empty.
  words->splitWords("name arg");
  body.replaceArguments(words);
  EXPECT_EQ(body.argc(), 2);
  EXPECT_STREQ(body.argv(1)->text(), "arg");
  EXPECT_STREQ(body.argv(2)->text(), "");
  EXPECT_STREQ(body.className(), "BufferedShell");
}

}  // namespace
