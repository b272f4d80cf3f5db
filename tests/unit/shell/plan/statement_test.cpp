/*
 * Follows a statement from raw text to the stage or sub that runs: splitting at separators,
 * chaining by exit status, rewriting a pipeline with aliases, and planning. The last fixture
 * compares two roads to the same result, the direct one for plain lines and the planner's, which
 * must agree. Tests that execute commands see their effect through a probe log shared by the whole
 * program, in which "testprobe" records its arguments. That log has to be cleared before a run
 * whose entries are to be checked.
 */
#include "shell/plan/statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "shell/expand/arguments.h"
#include "shell/run/subs.h"
#include "tests/unit/shell/shell_fixtures.h"
#include "tests/common/statements.h"

namespace {

struct SplitCase {
  const char* pending;
  const char* statement;
  const char* rest;
};

class SplitStatementTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStatementTest, CutsOneStatement) {
  const SplitCase& c = GetParam();
  String pending(c.pending), statement;
  // `pending` is both input and output: the statement and its separator are taken off the front,
  // and the rest stays for the next call.
  splitStatement(pending, statement);
  EXPECT_STREQ(statement.text(), c.statement);
  EXPECT_STREQ(pending.text(), c.rest);
}

// A ";" separates only after white space, so "a;b" and a path list stay whole. One white-space
// character before it goes too, which leaves "a " from "a  ;b". A "&" also ends a statement but
// remains part of it, while "&&", "|&" and "2>&1" don't end one. In "\x81 ; x" the blank is a
// trail byte, so the ";" has no blank before it.
INSTANTIATE_TEST_SUITE_P(
    Separators, SplitStatementTest,
    ::testing::Values(
        SplitCase{"a ; b", "a", " b"},
        SplitCase{"a\t;b ; c", "a", "b ; c"},
        SplitCase{"a  ;b", "a ", "b"},
        SplitCase{"a;b", "a;b", ""},
        SplitCase{"set PATH=a;b", "set PATH=a;b", ""},
        SplitCase{"\"a ; b\" ; c", "\"a ; b\"", " c"},
        SplitCase{"prog & next", "prog &", " next"},
        SplitCase{"prog&", "prog&", ""},
        SplitCase{"a && b ; c", "a && b", " c"},
        SplitCase{"x 2>&1 y", "x 2>&1 y", ""},
        SplitCase{"a |& b", "a |& b", ""},
        SplitCase{"\"a & b\"", "\"a & b\"", ""},
        SplitCase{"", "", ""},
        // A trail byte is never a separator.
        SplitCase{"\x81 ; x", "\x81 ; x", ""},
        SplitCase{"\x81& x", "\x81& x", ""}));

// The end words of a statement's here-documents, in order; a "<" that
// opens none (input, a less-than inside quotes, a label line) gives none.
TEST(DocumentEndWords, FindsEachHereDocumentAndNothingElse) {
  struct Case {
    const char* statement;
    std::vector<std::string> words;
  };
  // The words are gathered over the whole statement, across "&&" and "|", in the order in which
  // their documents would be read.
  const Case cases[] = {
      {"cat <<END", {"END"}},
      {"cat - <=ONE <<TWO", {"ONE", "TWO"}},
      {"a <<X && b <<Y | c", {"X", "Y"}},
      {"cat < in.txt", {}},
      {"print a<b c< <d", {}},
      {"print \"<<not\"", {}},
      {"print no document", {}},
      {":label <<X", {}},
  };
  for (const Case& c : cases) {
    std::vector<String> found;
    documentEndWords(String(c.statement), found);
    std::vector<std::string> words;
    for (const String& word : found) words.emplace_back(word.text());
    EXPECT_EQ(words, c.words) << c.statement;
  }
}

// With the option "backquote", a backquoted command is one unit of the
// line: the " ;" and "&" inside it are the inner command's.
TEST(SplitStatement, BackquotedCommandIsOneUnit) {
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  // A backquote that is never closed takes the rest of the line with it, so the last case isn't
  // cut at its " ;".
  const SplitCase cases[] = {
      {"print `a ; b` ; c", "print `a ; b`", " c"},
      {"a `b & c` & d", "a `b & c` &", " d"},
      {"a \"`b ; c`\" ; d", "a \"`b ; c`\"", " d"},
      {"a `b ; c", "a `b ; c", ""},
  };
  for (const SplitCase& c : cases) {
    String pending(c.pending), statement;
    splitStatement(pending, statement);
    EXPECT_STREQ(statement.text(), c.statement) << c.pending;
    EXPECT_STREQ(pending.text(), c.rest) << c.pending;
  }
  // With the option gone, a backquote is an ordinary character and the " ;" after "a" cuts again.
  optionTable.put("backquote", nullptr);
  String pending("print `a ; b`"), statement;
  splitStatement(pending, statement);
  EXPECT_STREQ(statement.text(), "print `a");
}

class StatementTest : public ::testing::Test {
 protected:
  // The log outlives the fixture, so entries from an earlier test would still be in it.
  void SetUp() override { clearProbeLog(); }
  std::vector<std::string>& log() { return probeLog(); }
  LinesShell shell;
};

struct ChainCase {
  const char* statement;
  std::vector<std::string> ran;
};

class ChainTest : public StatementTest,
                  public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, RunsPipelinesByExitStatus) {
  const ChainCase& c = GetParam();
  // The return value tells whether the shell goes on, not how the commands ended: it is 0 even
  // after a command with status 1.
  EXPECT_EQ(executeStatement(shell, c.statement), 0);
  EXPECT_EQ(log(), c.ran);
}

// An operator whose condition isn't met ends the whole chain: after "teststatus 1 &&" neither b
// nor c runs, though a POSIX shell would run c. "testprobe" doesn't change the exit status, so in
// "teststatus 1 || testprobe b && testprobe c" the status is still 1 after b, and c is skipped.
INSTANTIATE_TEST_SUITE_P(
    Operators, ChainTest,
    ::testing::Values(
        ChainCase{"testprobe a", {"a"}},
        ChainCase{"teststatus 1 && testprobe b || testprobe c", {}},
        ChainCase{"teststatus 0 && testprobe b || testprobe c", {"b"}},
        ChainCase{"teststatus 0 && teststatus 1 || testprobe c", {"c"}},
        ChainCase{"teststatus 1 || testprobe b && testprobe c", {"b"}},
        ChainCase{"teststatus 3 || teststatus 0 && testprobe c", {"c"}},
        ChainCase{"testprobe \"a && b || c\"", {"\"a && b || c\""}},
        ChainCase{"teststatus 0 &&testprobe x", {"x"}}));

TEST_F(StatementTest, OperatorsInsideBackquotesBelongToTheCommand) {
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  EXPECT_EQ(executeStatement(shell, "testprobe [`print a && print b || print c`]"), 0);
  // The two lines printed by the inner chain become "a b" in one probe entry, and its "||" part
  // doesn't run.
  EXPECT_EQ(log(), std::vector<std::string>{"[a b]"});
}

TEST_F(StatementTest, StopIsNotLostToTheOperators) {
  // -1 is the stop signal of "exit"; it must come back to the caller at once, without the next
  // pipeline being run.
  EXPECT_EQ(executeStatement(shell, "exit && testprobe a"), -1);
  EXPECT_EQ(executeStatement(shell, "teststatus 1 || exit && testprobe a"), -1);
  EXPECT_TRUE(log().empty());
}

TEST_F(StatementTest, BuiltinsLeaveExitStatusAlone) {
  shell.exitStatus = 7;
  executeStatement(shell, "testprobe a");
  EXPECT_EQ(shell.exitStatus, 7);
}

// The segments of a rewritten pipeline as written, joined by "| ".
std::string joined(const Pipeline& pipeline) {
  std::string text;
  for (const auto& segment : pipeline.segments) {
    if (!text.empty()) text += "| ";
    for (const SegmentPiece& piece : segment) text += piece.text.text();
  }
  return text;
}

std::string rewritten(Shell& shell, const char* text) {
  Pipeline pipeline;
  // Empty, drive and label lines leave no command, which shows here as "<nothing>".
  if (rewritePipeline(shell, text, pipeline) != PipelineText::Command) return "<nothing>";
  return joined(pipeline);
}

struct RewriteCase {
  const char* pipeline;
  const char* command;
};

class RewriteTest : public StatementTest,
                    public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteTest, ReachesRunCommandAs) {
  ScopedEntry alias(aliasTable, "ll", "list -l");
  // In an alias text "$*" takes the caller's arguments and "$b" becomes a pipe, so "$b&" acts like
  // "|&".
  ScopedEntry piped(aliasTable, "up", "print $* $b tr a-z A-Z $b& cat");
  // A double-byte character whose trail byte is "A": only "X" folds.
  ScopedEntry doubleByte(aliasTable, "\x83\x41x", "print sjis");
  EXPECT_EQ(rewritten(shell, GetParam().pipeline), GetParam().command);
}

// Alias names match in any case, and a name between double underscores is left alone. Case folding
// must skip trail bytes: "\x83\x41X" finds the alias, but "\x83\x61X" is another character and
// doesn't. Slashes become backslashes in the command word only. A pipe at the end of the line adds
// one more segment without a word.
INSTANTIATE_TEST_SUITE_P(
    Pipelines, RewriteTest,
    ::testing::Values(
        RewriteCase{"a |& b", "a 2>&1 | b "},
        RewriteCase{"a | b | c", "a  | b  | c "},
        RewriteCase{"  prog x  ", "prog x"},
        RewriteCase{"a/b/c x/y", "a\\b\\c x/y"},
        RewriteCase{"LL x | ll", "list -l x | list -l "},
        RewriteCase{"__ll__ x", "__ll__ x"},
        RewriteCase{"print \"a | b\" | sort", "print \"a | b\" | sort "},
        RewriteCase{"\x83\x41X a", "print sjis a"},
        RewriteCase{"\x83\x61X a", "\x83\x61X a"},
        // Blanks and slashes are written anew; a text that is written so
        // already stays as it is.
        RewriteCase{"a/b\tc  d ", "a\\b c  d"},
        RewriteCase{"w | w  | w x |", "w  | w  | w x |  "},
        // An alias text that holds "|" adds segments.
        RewriteCase{"up x | sort", "print x |  tr a-z A-Z  2>&1|  cat | sort "}));

// With the option, a backquoted command is a unit: its "|" is its own.
TEST_F(StatementTest, BackquotedCommandKeepsItsPipe) {
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  // The joined texts look nearly alike: with the option the inner "|" is part of the first
  // segment, and without it the line falls into three segments, which shows only in the second
  // blank after the closing backquote.
  EXPECT_EQ(rewritten(shell, "print `a | b` | c"), "print `a | b` | c ");
  optionTable.put("backquote", nullptr);
  EXPECT_EQ(rewritten(shell, "print `a | b` | c"), "print `a | b`  | c ");
}

TEST_F(StatementTest, BackgroundUsesTheStartOption) {
  ScopedEntry start(optionTable, "start", "bg /min");
  // The option's text goes in front of the command in place of "start".
  EXPECT_EQ(rewritten(shell, "prog a&"), "bg /min prog a");
  PipelinePlan plan;
  planPipeline(String("prog &"), plan);
  // The command named by the option does the work of starting in the background, so no copy of the
  // shell is asked for.
  EXPECT_FALSE(plan.command.inCopy);
}

// Without the option the host runs the statement in the background itself
// where it can (POSIX); elsewhere "start" is put in front.
TEST_F(StatementTest, BackgroundWithoutTheStartOption) {
  // The expected text and the inCopy flag both depend on the host, so the test asks it instead of
  // fixing one platform's answer.
  const bool itself = host::backgroundWithoutStart();
  EXPECT_EQ(rewritten(shell, "prog &"), itself ? "prog " : "start prog ");
  PipelinePlan plan;
  planPipeline(String("prog &"), plan);
  EXPECT_TRUE(plan.command.background);
  EXPECT_EQ(plan.command.inCopy, itself);
}

TEST_F(StatementTest, NothingRunsForEmptyDriveAndLabelLines) {
  for (const char* text : {"", "   ", "c:", "D:", ": Loop Top ", ":", ":  "})
    EXPECT_EQ(rewritten(shell, text), "<nothing>") << text;
  // Of the label lines only ": Loop Top " adds a name, trimmed and in lower case; ":" and ":  "
  // add none.
  EXPECT_EQ(shell.labels, std::vector<std::string>{"loop top"});
  // A drive is a letter and a colon, so "1:" is taken as a command word.
  EXPECT_EQ(rewritten(shell, "1:"), "1: ");
}


// A statement that is a program line and nothing more goes to its start
// without a plan; the stage it gets must be the one the planner's road
// builds, and a line that the planner's road would treat otherwise must
// not be taken.
class PlainProgramLineTest : public StatementTest {
 protected:
  void SetUp() override {
    // The base version clears the probe log, and overriding it would otherwise lose that step.
    StatementTest::SetUp();
    setenv("HOME", "C:\\home\\u", 1);
    folderTable.put("src", new String("C:\\work\\src"));
    setOption("tilde", "");
    setOption("dots", "");
  }
  void TearDown() override {
    folderTable.put("src", nullptr);
    for (const char* option : {"tilde", "dots", "backquote"}) optionTable.put(option, nullptr);
    // Not every test defines the sub, but removing it here keeps it from hiding a program of the
    // same name in later tests.
    subTable.put("s", nullptr);
  }
  // The first stage the planner's road gives a one-segment program line.
  std::string planned(const char* text) {
    PipelinePlan plan;
    planPipeline(String(text), plan);
    // Only a single segment can be compared with a plain line, which gives one stage.
    if (plan.kind != PipelinePlan::Kind::Command || plan.command.pipeline.segments.size() != 1)
      return "<not one segment>";
    // The planner may have settled the command word already. Then its cut is passed on, so that
    // the segment is divided in the same way; otherwise the word can be resolved only after
    // expansion.
    const CommandWord* known = plan.command.word ? &*plan.command.word : nullptr;
    ExpandedSegment head(shell, plan.command.pipeline.segments[0], known ? &known->cut : nullptr);
    // Declared outside the branch because `known` may point to it until the end of the function.
    CommandWord found;
    if (known == nullptr) {
      resolveCommandWord(head.command.word, found);
      known = &found;
    }
    if (known->meaning != Meaning::Program) return "<not a program>";
    Stage stage;
    if (buildStage(shell, head, stage) != 0 || !stage.redirections.empty()) return "<redirected>";
    return stage.command.text();
  }
  // Members are constructed before SetUp runs, so this sees HOME as it was before the fixture
  // changes it.
  SavedVariables saved{{"HOME"}};
};

TEST_F(PlainProgramLineTest, GetsTheStageThePlannerBuilds) {
  ScopedEntry alias(aliasTable, "ll", "list -l");
  ScopedEntry suffix(suffixTable, "txt", "edit");
  // Several lines come close to a form that is refused: "ll2" is longer than the alias "ll",
  // ".doc" has no entry in the suffix table while ".txt" has, and the ".txt" in "./prog a.txt"
  // belongs to an argument, not to the command word.
  const char* lines[] = {
      "/bin/true 0",
      "prog",
      "  prog  a\tb  ",
      "PROG X",
      "a/b/c x/y a\\b",
      "./prog a.txt",
      "..\\prog",
      "notes.doc x",
      "ll2 x",
      "prog ~ ~/x a~b ~src/a ~nosuch",
      "~/bin/prog ~src",
      "...\\prog ... a...b ....",
      "prog {a} } { *.c ?",
      "1: x",
      "prog !x ^ (a) =b",
      "\x81\x5c\x81\x2f x",
      "prog e\xcc\x81 \\\xcc\x81",
  };
  for (const char* line : lines) {
    Stage stage;
    // Asserted, because a refused line gives no stage worth comparing.
    ASSERT_TRUE(plainProgramLine(String(line), stage)) << line;
    EXPECT_EQ(stage.command.text(), planned(line)) << line;
    EXPECT_TRUE(stage.redirections.empty()) << line;
  }
}

TEST_F(PlainProgramLineTest, LeavesEveryOtherLineToThePlanner) {
  ScopedEntry alias(aliasTable, "ll", "list -l");
  ScopedEntry suffix(suffixTable, "txt", "edit");
  // Running this script is what defines the sub "s"; the table is shared, so the definition is
  // there for the lines below.
  LinesShell definer({"sub s", "endsub"});
  ASSERT_EQ(runShell(definer), 0);
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  // In turn: lines without a command; aliases and suffixes; builtins and the sub, in either case;
  // a command word ending in a brace; redirections; operators; and references, quotes and
  // backquotes. Each needs work that the direct road doesn't do, so taking one would run the wrong
  // thing.
  const char* lines[] = {
      "", "   ", "c:", ":label", ": x",
      "ll x", "LL", "readme.txt", "a\\b.TXT x",
      "print x", "PRINT", "__print__ x", "s a", "S",
      "x{", "x{ y",
      "prog > f", "prog 2>&1", "prog < f", "prog <<END",
      "a | b", "a |& b", "a && b", "a || b", "prog &", "a ; b",
      "prog %PATH%", "prog $1", "%P% x", "prog \"a b\"", "prog 'a'", "prog `x`",
  };
  for (const char* line : lines) {
    Stage stage;
    EXPECT_FALSE(plainProgramLine(String(line), stage)) << line;
  }
}

// A sub's call on a line of its own is made without a plan: the sub gets
// the $0 and arguments the planner's road gives it, for every form of
// word and argument the plain road takes.
TEST_F(PlainProgramLineTest, CallsASubWithWhatThePlannerGives) {
  // The brackets show where each argument begins and ends, so a wrong split is visible and not
  // only a wrong text.
  LinesShell definer({"sub s", "testprobe [$0] [$1] [$2] [$*]", "endsub", "sub a.b", "testprobe dotted [$0] $*",
                      "endsub"});
  ASSERT_EQ(runShell(definer), 0);
  const char* lines[] = {
      "s",
      "s a",
      "  S  a\tb  ",
      "s ~ ~/x a~b ~src/a ~nosuch",
      "s ... a...b ....\\x",
      "s {a} } { *.c ?",
      "s !x ^ (a) =b",
      "s \x81\x5c x",
      "s e\xcc\x81 \\\xcc\x81",
      "a.b 1",
      "A.B",
  };
  for (const char* line : lines) {
    clearProbeLog();
    EXPECT_EQ(executeStatement(shell, String(line)), 0) << line;
    // This is a copy: log() returns the shared vector, which is cleared before the second run.
    std::vector<std::string> direct = log();
    clearProbeLog();
    // dispatchPipeline is called directly so that the same line takes the planner's road.
    EXPECT_EQ(dispatchPipeline(shell, String(line)), 0) << line;
    // Without this check two empty logs would count as equal, and a sub that never ran would go
    // unnoticed.
    ASSERT_EQ(direct.size(), 1u) << line;
    EXPECT_EQ(direct, log()) << line;
  }
  // TearDown removes only "s", so the second sub is dropped here.
  subTable.put("a.b", nullptr);
}

}  // namespace
