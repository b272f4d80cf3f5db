/*
 * Checks the shells that supply lines and the code that turns those lines into statements and runs
 * them. readLine hands over a raw line; getStatement skips blank and comment lines, joins
 * continued ones, and gives one statement per call; runShell carries statements out until the
 * input ends or a command stops it. gotoLabel moves the reading position, so the next getStatement
 * shows where a jump landed. Options, the probe log and nestingDepth are shared between tests, so
 * the tests set options for a limited scope, clear the log first and check that the depth is back
 * at zero.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "shell/plan/statement.h"
#include "tests/unit/platform/fixtures.h"
#include "tests/unit/shell/shell_fixtures.h"
#include "tests/common/statements.h"

namespace {

// Feeds lines and records the top prompt (or "" for none) at every read.
class PromptRecordingShell : public Shell {
 public:
  explicit PromptRecordingShell(std::vector<std::string> input) : lines(std::move(input)) {}
  int readLine(String& line) override {
    const String* top = topPrompt();
    // Recorded before the check for the end, so a shell read to its end shows one prompt more than
    // it has lines.
    promptsSeen.push_back(top ? top->text() : "");
    if (next >= lines.size()) return -1;
    line = lines[next++].c_str();
    // An empty line gives 0, which callers must not mistake for the end; that is -1.
    return line.length();
  }
  int atEnd() override { return next >= lines.size(); }
  const char* className() override { return "PromptRecordingShell"; }

  std::vector<std::string> lines;
  size_t next = 0;
  std::vector<std::string> promptsSeen;
};

using Lines = std::vector<std::string>;

// Every statement getStatement gives until the end of input.
Lines allStatements(Shell& shell) {
  Lines statements;
  String statement;
  for (;;) {
    // The same String serves every round, so it is emptied before the next statement is put in it.
    statement.release();
    // Only a negative result ends the list. An empty statement, such as a failed history expansion
    // gives, is kept as "".
    if (getStatement(shell, statement) < 0) break;
    statements.push_back(statement.text());
  }
  return statements;
}

// ---- OneLineShell ----------------------------------------------------------

TEST(OneLineShell, DeliversItsLineOnce) {
  OneLineShell shell(nullptr, "print a ; print b");
  String line;
  EXPECT_EQ(shell.atEnd(), 0);
  // The length of the whole line: 7 + 3 + 7 characters. The shell does not cut at ";", which is
  // left to getStatement.
  EXPECT_EQ(shell.readLine(line), 17);
  EXPECT_STREQ(line.text(), "print a ; print b");
  EXPECT_NE(shell.atEnd(), 0);
  EXPECT_LT(shell.readLine(line), 0);
  // Null, where a ScriptShell gives an empty argument for an index past its end.
  EXPECT_EQ(shell.argv(1), nullptr);
  EXPECT_STREQ(shell.className(), "OneLineShell");
}

TEST(OneLineShell, AtEndFollowsTheParentOnceDelivered) {
  PromptRecordingShell parent({"more"});
  OneLineShell shell(&parent, "x");
  String line;
  shell.readLine(line);
  EXPECT_EQ(shell.atEnd(), 0);  // the parent still has a line
  // Moves the parent to its end without a read, so only the parent's state changes between the two
  // checks.
  parent.next = 1;
  EXPECT_NE(shell.atEnd(), 0);
}

// ---- ScriptShell -----------------------------------------------------------

class ScriptShellTest : public ::testing::Test {
 protected:
  // A script shell on a file holding `bytes`.
  ScriptShell& script(const std::string& bytes) {
    dir.write("script", bytes);
    // The file is written first, since the shell is built on its name. A second call replaces the
    // shell, and references from the first call are then dead.
    shell.reset(new ScriptShell(dir.file("script").c_str()));
    return *shell;
  }
  std::string nextStatement() {
    String statement;
    // "<end>" stands for the end of input, which keeps it apart from an empty statement.
    if (getStatement(*shell, statement) < 0) return "<end>";
    return statement.text();
  }

  TempDir dir;
  // Declared after dir, so the shell is destroyed before the folder its script lies in.
  std::unique_ptr<ScriptShell> shell;
};

TEST_F(ScriptShellTest, ArgumentsPastTheEndAreEmptyAndShiftDropsTheFirst) {
  ScriptShell& s = script("");
  EXPECT_EQ(s.addArgument(String("name")), 0);
  EXPECT_EQ(s.addArgument(String("a")), 0);
  EXPECT_EQ(s.addArgument(String("b")), 0);
  EXPECT_EQ(s.argc(), 3);
  EXPECT_STREQ(s.argv(2)->text(), "b");
  ASSERT_NE(s.argv(3), nullptr);
  EXPECT_STREQ(s.argv(3)->text(), "");
  // The same object and not just an equal text: arguments past the end share one empty String.
  EXPECT_EQ(s.argv(3), &emptyArgument());
  // Index 0 is dropped like any other, so "name" goes and "a" takes its place.
  s.shift();
  EXPECT_EQ(s.argc(), 2);
  EXPECT_STREQ(s.argv(0)->text(), "a");
  EXPECT_STREQ(s.argv(1)->text(), "b");
  EXPECT_STREQ(s.argv(2)->text(), "");
}

TEST_F(ScriptShellTest, AddArgumentRefusesWhatCannotBeCopied) {
  // A plain Object has no copy to store, so the call reports -1 and the argument count stays at 0.
  EXPECT_EQ(script("").addArgument(Object()), -1);
  EXPECT_EQ(shell->argc(), 0);
}

TEST_F(ScriptShellTest, MissingFileIsAtItsEndAndReadsNothing) {
  ScriptShell s(dir.file("nosuch").c_str());
  String line;
  EXPECT_NE(s.atEnd(), 0);
  EXPECT_LT(s.readLine(line), 0);
  // The jump returns 0 even with no file to search, so its result does not tell whether the label
  // was found.
  EXPECT_EQ(s.gotoLabel("x"), 0);
  EXPECT_STREQ(s.className(), "ScriptShell");
}

TEST_F(ScriptShellTest, LinesLoseCarriageReturnsNulAndFFAndEndAtControlZ) {
  // The array keeps the NUL in "tw\0o", where building the string from a plain literal would stop.
  // The literal is split after \x1A because the "f" of "four" is a hex digit.
  static const char bytes[] = "one\r\ntw\0o\xff\r\nthree\n\x1A" "four\n";
  // The length leaves out the terminating NUL that sizeof counts.
  script(std::string(bytes, sizeof bytes - 1));
  EXPECT_EQ(allStatements(*shell), (Lines{"one", "two", "three"}));
}

TEST_F(ScriptShellTest, VeryLongLineIsReadWhole) {
  // 1,048,576 characters with no line end; the "next" read afterwards shows that the line was
  // neither cut short nor run on.
  std::string line(1 << 20, 'x');
  script(line + "\nnext\n");
  EXPECT_EQ(nextStatement(), line);
  EXPECT_EQ(nextStatement(), "next");
}

// ---- Labels ----------------------------------------------------------------

TEST_F(ScriptShellTest, ForwardJumpSkipsTheLinesBetweenAndRecordsLabels) {
  script("one\n:Skipped\ntwo\n:Here ; after\nthree\n");
  EXPECT_EQ(nextStatement(), "one");
  // The search starts after "one" and goes forward. What follows the label on its own line is
  // still to run, so " after" comes first, with its leading blank.
  EXPECT_EQ(shell->gotoLabel("Here"), 0);
  EXPECT_EQ(allStatements(*shell), (Lines{" after", "three"}));
  // Both label lines passed by the search were recorded as written.
  EXPECT_NE(shell->labels.get("Skipped"), nullptr);
  // Recording the labels it passes lets a later jump go back to them, although their lines never
  // ran.
  EXPECT_NE(shell->labels.get("Here"), nullptr);
}

TEST_F(ScriptShellTest, ForwardSearchComparesAsWritten) {
  script("one\n:Here\ntwo\n");
  // "here" does not match ":Here". Nothing had been read before the jump, so the failed search
  // puts the position back at the start and "one" comes next.
  EXPECT_EQ(shell->gotoLabel("here"), 0);
  EXPECT_EQ(nextStatement(), "one");
}

TEST_F(ScriptShellTest, BackwardJumpAfterControlZReadsOnAgain) {
  script("one\n:x\ntwo\n\x1A" "junk\n");
  EXPECT_EQ(nextStatement(), "one");
  EXPECT_EQ(nextStatement(), ":x");
  // Called once ":x" has been read, so the position kept for the label is the line after it, and
  // the jump gives "two" without ":x" again.
  shell->setLabel("x");
  EXPECT_EQ(allStatements(*shell), (Lines{"two"}));
  // Reading had stopped at the Ctrl-Z. The jump has to lift that end state, and the second pass
  // then has to stop at the same byte.
  EXPECT_EQ(shell->gotoLabel("x"), 0);
  EXPECT_EQ(allStatements(*shell), (Lines{"two"}));
}

TEST_F(ScriptShellTest, LabelNotFoundContinuesAfterTheJumpLine) {
  script("one ; rest\ntwo\n:Other\nthree\n\x1A");
  EXPECT_EQ(nextStatement(), "one");
  // The search runs up to the Ctrl-Z and finds nothing, so it has to return from the end of input
  // to the line after the jump.
  EXPECT_EQ(shell->gotoLabel("nowhere"), 0);
  // The rest of the jump's line was used up by the search.
  EXPECT_EQ(allStatements(*shell), (Lines{"two", ":Other", "three"}));
}

// The same script with either line end.
class BackwardJumpTest : public ScriptShellTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(BackwardJumpTest, FindsALabelRunBefore) {
  std::string end = GetParam();
  // With CR LF the file holds more bytes than the lines delivered, so a position worked out from
  // line lengths would land in the wrong place.
  script("one" + end + ":Back" + end + "two" + end + "three" + end);
  EXPECT_EQ(nextStatement(), "one");
  EXPECT_EQ(nextStatement(), ":Back");
  shell->setLabel("back");  // as the planner records a label it runs
  EXPECT_EQ(allStatements(*shell), (Lines{"two", "three"}));
  EXPECT_EQ(shell->gotoLabel("back"), 0);
  EXPECT_EQ(allStatements(*shell), (Lines{"two", "three"}));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, BackwardJumpTest, ::testing::Values("\n", "\r\n"));

// ---- TextScriptShell -------------------------------------------------------

// Every raw line the shell reads until the end.
Lines allLines(Shell& shell) {
  // Blank lines and comments stay in this list, as nothing between readLine and the test filters
  // them.
  Lines lines;
  String line;
  while (shell.readLine(line) >= 0) lines.push_back(line.text());
  return lines;
}

TEST(TextScriptShell, SplitsAtLineFeedsAndDropsEveryCarriageReturn) {
  // A line feed ends a line and does not open another, so "\n" is one empty line and not two. Text
  // after the last line feed still counts as a line, and a carriage return is dropped even in the
  // middle: "a\rb" reads as "ab".
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"one\ntwo", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"a\rb\r\n\n\nc\r", {"ab", "", "", "c"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
  };
  for (const auto& c : cases) {
    TextScriptShell shell(String(c.text), true);
    EXPECT_EQ(shell.atEnd(), 0) << c.text;
    EXPECT_EQ(allLines(shell), c.lines) << c.text;
    // The end has to show as soon as the last line is read, whether or not the text ended in a
    // line feed.
    EXPECT_NE(shell.atEnd(), 0) << c.text;
  }
}

TEST(TextScriptShell, WithoutArgumentsKeepsReferencesAsWritten) {
  // The flag decides what a missing argument gives: the shared empty String with true, null with
  // false. The null lets a caller tell "no arguments here" from "empty argument".
  TextScriptShell with(String("x\n"), true), without(String("x\n"), false);
  with.addArgument(String("name"));
  EXPECT_STREQ(with.argv(0)->text(), "name");
  EXPECT_EQ(with.argv(1), &emptyArgument());
  EXPECT_EQ(without.argv(0), nullptr);
  EXPECT_EQ(without.argv(1), nullptr);
}

TEST(TextScriptShell, JumpsToLabelsForwardAndBack) {
  TextScriptShell shell(String("one\n:Skipped\ntwo\n:Here ; after\nthree\n"), true);
  String first;
  // Uses up the first line, so that the search below starts at ":Skipped".
  ASSERT_EQ(getStatement(shell, first), 0);
  EXPECT_EQ(shell.gotoLabel("Here"), 0);
  EXPECT_EQ(allStatements(shell), (Lines{" after", "three"}));
  // The search recorded the label it passed: a jump back finds it.
  EXPECT_EQ(shell.gotoLabel("Skipped"), 0);
  // Reached by reading on and not by a jump, ":Here" now comes out as a statement of its own, with
  // " after" cut off at the ";".
  EXPECT_EQ(allStatements(shell), (Lines{"two", ":Here", " after", "three"}));
}

TEST(TextScriptShell, LabelNotFoundContinuesAfterTheJumpLine) {
  TextScriptShell shell(String("one ; rest\ntwo\n:Other\nthree"), true);
  String first;
  // "rest" is still waiting on the first line here. The failed search discards it, as it does for
  // a ScriptShell.
  ASSERT_EQ(getStatement(shell, first), 0);
  EXPECT_EQ(shell.gotoLabel("nowhere"), 0);
  EXPECT_EQ(allStatements(shell), (Lines{"two", ":Other", "three"}));
}

// ---- getStatement ----------------------------------------------------------

struct StatementCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* title;
  std::vector<std::string> lines;
  // Set with an empty value: being present is what switches an option on.
  std::vector<const char*> options;
  std::vector<std::string> statements;
  std::vector<std::string> prompts;  // top prompt at each read
};

class GetStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(GetStatementTest, TurnsLinesIntoStatements) {
  const StatementCase& c = GetParam();
  // Holds the options until the test ends, so they are in force for every read.
  std::vector<std::unique_ptr<ScopedEntry>> options;
  for (const char* name : c.options)
    options.emplace_back(new ScopedEntry(optionTable, name, ""));
  PromptRecordingShell shell(c.lines);
  EXPECT_EQ(allStatements(shell), c.statements);
  EXPECT_EQ(shell.promptsSeen, c.prompts);
  // No prompt may be left on the stack, even when the input ends inside a continuation and the
  // statement is dropped.
  EXPECT_EQ(shell.prompts.count(), 0);
}

// In CaretAgainAsksForAnotherLine each final caret is replaced by a line feed and the next line is
// joined: "a^", "b ^", "c" give "a\nb \nc", with the blank before the second caret kept. In
// QuoteRuleKeepsTheCaret the odd quote count already asks for another line, so the caret stays as
// text and the prompt is "quote>" and not "more>".
INSTANTIATE_TEST_SUITE_P(
    Lines, GetStatementTest,
    ::testing::Values(
        StatementCase{"BlankAndCommentLinesAreSkipped",
                      {"", "   \t", "# note", "  #x ; y", "  run  it  "},
                      {},
                      {"run  it"},
                      {"", "", "", "", "", ""}},
        StatementCase{"HashInsideALineIsText", {"a #b"}, {}, {"a #b"}, {"", ""}},
        StatementCase{"StatementsOfOneLineBeforeTheNextRead",
                      {"a ; b", "c"},
                      {},
                      {"a", " b", "c"},
                      {"", "", ""}},
        StatementCase{"CaretJoinsTheTrimmedNextLine",
                      {"a ^", "   b  "},
                      {},
                      {"a \nb"},
                      {"", "more>", ""}},
        StatementCase{"CaretAgainAsksForAnotherLine",
                      {"a^", "b ^", "c"},
                      {},
                      {"a\nb \nc"},
                      {"", "more>", "more>", ""}},
        StatementCase{"OddQuotesContinueWithMultilinequote",
                      {"print \"x", "y\""},
                      {"multilinequote"},
                      {"print \"x\ny\""},
                      {"", "quote>", ""}},
        StatementCase{"EvenQuotesAreComplete",
                      {"print \"x\" \"y\""},
                      {"multilinequote"},
                      {"print \"x\" \"y\""},
                      {"", ""}},
        StatementCase{"QuoteRuleKeepsTheCaret",
                      {"a \"b ^", "c\""},
                      {"multilinequote"},
                      {"a \"b ^\nc\""},
                      {"", "quote>", ""}},
        StatementCase{"OddQuotesWithoutTheOptionAreComplete",
                      {"a \"b", "c"},
                      {},
                      {"a \"b", "c"},
                      {"", "", ""}},
        StatementCase{"EndOfInputInAContinuationDropsTheStatement",
                      {"run ^"},
                      {},
                      {},
                      {"", "more>"}},
        StatementCase{"EndOfInputInAQuoteDropsTheStatement",
                      {"ok", "print \"x"},
                      {"multilinequote"},
                      {"ok"},
                      {"", "", "quote>"}},
        StatementCase{"BracesExpandWithBracexp",
                      {"echo  x{1,2}  y"},
                      {"bracexp"},
                      {"echo x1 x2 y"},
                      {"", ""}},
        StatementCase{"BracesStayWithoutBracexp",
                      {"echo x{1,2}"},
                      {},
                      {"echo x{1,2}"},
                      {"", ""}}),
    [](const ::testing::TestParamInfo<StatementCase>& tested) { return tested.param.title; });

// A line of thousands of statements is consumed from a moving start while
// its rest is long; the statements are those of cutting it one by one, and
// the line after it is read only once the last of them is given.
TEST(GetStatement, LongLineGivesEveryStatementInOrder) {
  // Texts that a simple search for separators would cut wrongly: "&" in a redirection, ";" inside
  // quotes, "&&", and a double-byte character.
  const char* const forms[] = {"print a", "x 2>&1", "\"q ; q\"", "bg &", "a && b", "\x82\xa0 c"};
  std::string line;
  // The number makes each piece differ, so a statement lost, repeated or out of order shows up in
  // the comparison.
  for (int i = 0; i < 3000; ++i) line += std::string(forms[i % 6]) + std::to_string(i) + " ; ";
  line += "last";
  Lines expected;
  String rest(line.c_str()), statement;
  while (!rest.empty()) {
    // Cuts one statement off the front of rest at each call, which gives the reference result
    // without getStatement.
    splitStatement(rest, statement);
    expected.push_back(statement.text());
  }
  expected.push_back("next");
  PromptRecordingShell shell({line, "next"});
  EXPECT_EQ(allStatements(shell), expected);
  // One read for the long line, one for "next" and one that meets the end.
  EXPECT_EQ(shell.promptsSeen.size(), 3u);
}

// ---- getStatement and the history -----------------------------------------

struct HistoryStatementCase {
  const char* title;
  bool optionSet;
  Lines lines;
  Lines statements;
  // The history's entries after the run, which can differ from the lines typed.
  Lines recorded;
  const char* messages;
};

class GetStatementHistoryTest : public ::testing::TestWithParam<HistoryStatementCase> {};

TEST_P(GetStatementHistoryTest, ExpandsAndRecordsTheOwnHistory) {
  const HistoryStatementCase& c = GetParam();
  // A pointer, so that the option can be left unset and, when set, lasts until the end of the
  // test.
  std::unique_ptr<ScopedEntry> option;
  if (c.optionSet) option.reset(new ScopedEntry(optionTable, "history", ""));
  HistoryLinesShell shell(c.lines);
  ::testing::internal::CaptureStderr();
  Lines statements = allStatements(shell);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.messages);
  EXPECT_EQ(statements, c.statements);
  EXPECT_EQ(shell.recorded(), c.recorded);
}

// "!$" takes the last word of the line before, and the history keeps "print work" in place of what
// was typed. "!!" expands to "make all", equal to the entry before it, so no second entry is made.
// An event not found drops the whole line, "print y" included, and gives one empty statement.
INSTANTIATE_TEST_SUITE_P(
    Lines, GetStatementHistoryTest,
    ::testing::Values(
        HistoryStatementCase{"ExpansionReplacesTheEntry", true,
                             {"cd work", "print !$"},
                             {"cd work", "print work"},
                             {"cd work", "print work"},
                             ""},
        HistoryStatementCase{"ExpandedRepeatIsDropped", true,
                             {"make all", "!!"},
                             {"make all", "make all"},
                             {"make all"},
                             ""},
        HistoryStatementCase{"EventNotFoundDropsTheLineAndItsEntry", true,
                             {"ls", "print !x ; print y", "pwd"},
                             {"ls", "", "pwd"},
                             {"ls", "pwd"},
                             "!x: event not found.\n"},
        HistoryStatementCase{"WithoutTheOptionLinesPassUnchanged", false,
                             {"ls", "!!"},
                             {"ls", "!!"},
                             {"ls", "!!"},
                             ""}),
    [](const ::testing::TestParamInfo<HistoryStatementCase>& tested) { return tested.param.title; });

TEST(GetStatementHistory, EvalUsesTheParentsHistoryWithoutChangingIt) {
  ScopedEntry option(optionTable, "history", "");
  HistoryLinesShell prompt({"make all", "eval ..."});
  // Leaves "eval ..." as the newest entry, as it would be while that eval runs.
  allStatements(prompt);
  const Lines before = prompt.recorded();
  struct Case {
    const char* text;
    Lines statements;
    const char* messages;
  };
  // "!!" passes over the eval's own line and means "make all", whose word 1 is "all"; counting the
  // eval line would give "...". The message for the failed search leaves out the closing "?".
  for (const Case& c : {Case{"print !!:1", {"print all"}, ""},
                        Case{"print !?zz?", {""}, "!?zz: event not found.\n"}}) {
    OneLineShell eval(&prompt, c.text);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(allStatements(eval), c.statements);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.messages);
    EXPECT_EQ(prompt.recorded(), before);
  }
}

// ---- runShell --------------------------------------------------------------

// Each shell runs one more inside itself from its first read, up to the
// refusal; records what every nested runShell returned.
class NestingShell : public Shell {
 public:
  // Every level shares the caller's vector and counter, so the results of the whole chain end up
  // in one place.
  NestingShell(std::vector<int>& returned, int& depth) : results(returned), deepest(depth) {}
  int readLine(String&) override {
    if (read) return -1;
    // Set before the nested run, so each shell starts just one inner shell and is then at its end.
    read = true;
    if (nestingDepth > deepest) deepest = nestingDepth;
    NestingShell inner(results, deepest);
    // Appended only after the inner run has returned, so the deepest call's result comes first.
    results.push_back(runShell(inner));
    return -1;
  }
  int atEnd() override { return read; }
  const char* className() override { return "NestingShell"; }

 private:
  std::vector<int>& results;
  int& deepest;
  bool read = false;
};

TEST(RunShell, FiftyNestedShellsRunAndTheFiftyFirstIsRefused) {
  std::vector<int> results;
  int deepest = 0;
  NestingShell outer(results, deepest);
  testing::internal::CaptureStderr();
  EXPECT_EQ(runShell(outer), 0);
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(deepest, 50);
  // The fiftieth shell runs and its attempt at one more is refused, which gives one -1 and 49
  // zeros. The outermost result is returned to the test and is not in the list.
  ASSERT_EQ(results.size(), 50u);
  EXPECT_EQ(results.front(), -1);  // the innermost call returns first
  for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], 0);
  EXPECT_EQ(messages, "!!! too deep nesting shell !!!\n");
  // The count has to be back at zero after the refusal as well, or later shells would reach the
  // limit too early.
  EXPECT_EQ(nestingDepth, 0);
}

TEST(RunShell, RunsStatementsUntilACommandStopsIt) {
  clearProbeLog();
  LinesShell shell({"testprobe a ; testprobe b", "teststop", "testprobe c"});
  // Being stopped by a command is a normal end and gives 0; the missing "c" in the log is what
  // shows the stop.
  EXPECT_EQ(runShell(shell), 0);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"a", "b"}));
}

// ---- Streams and prompts -----------------------------------------------------

TEST(ShellStreams, ANewShellWritesToTheConsoleAndReplacingKeepsWorkingWriters) {
  LinesShell shell;
  EXPECT_NE(dynamic_cast<StdioWriter*>(shell.out), nullptr);
  EXPECT_NE(dynamic_cast<StdioWriter*>(shell.err), nullptr);
  EXPECT_NE(shell.in, nullptr);
  std::string sink;
  shell.replaceOut(new CaptureWriter(sink));
  shell.out->write("x");
  // Replacing a writer by itself must not destroy it: the "y" written next has to reach the same
  // sink.
  shell.replaceOut(shell.out);  // the same writer stays
  shell.out->write("y");
  EXPECT_EQ(sink, "xy");
}

TEST(ShellStreams, NestedShellWritesWhereItsCallerWrites) {
  LinesShell caller;
  caller.capture();
  LinesShell nested;
  // Kept to show that the nested shell gets back its own writer and not another console writer.
  Writer* own = nested.out;
  {
    // The caller's writers are lent only for this scope; afterwards the nested shell must no
    // longer point at them.
    CallerStreams streams(nested, caller);
    nested.out->write("a");
    nested.err->write("b");
  }
  EXPECT_EQ(caller.outText, "a");
  EXPECT_EQ(caller.errText, "b");
  EXPECT_EQ(nested.out, own);
}

TEST(ShellStreams, PromptStackTopIsTheLastPushed) {
  LinesShell shell;
  EXPECT_EQ(shell.topPrompt(), nullptr);
  shell.pushPrompt("then>");
  shell.pushPrompt("more>");
  EXPECT_STREQ(shell.topPrompt()->text(), "more>");
  shell.popPrompt();
  EXPECT_STREQ(shell.topPrompt()->text(), "then>");
  shell.popPrompt();
  shell.popPrompt();  // popping an empty stack is harmless
  EXPECT_EQ(shell.topPrompt(), nullptr);
}

}  // namespace
