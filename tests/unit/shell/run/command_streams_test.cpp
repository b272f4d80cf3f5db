/*
 * Tests redirections and pipes through runCommand, with a whole pipeline cut from a command line.
 * The fixture's run() puts the testwrite built-in in front of the arguments, and the probe log
 * shows which argument text reached it, if any. Where "o" and "e" turn up, in files or in the
 * captured texts, shows how the streams were set. Each run also checks that the shell has its own
 * writers back afterwards.
 */
#include "shell/run/command_streams.h"

#include <gtest/gtest.h>

#include "shell/plan/statement.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

// "testwrite ARGS" records ARGS and writes "o" to out and "e" to err, each
// with a line feed.
class RedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearProbeLog();
    capture();
  }
  // Runs "testwrite ARGS" as a pipeline; the argument text the built-in
  // got, or "<not run>".
  std::string run(const std::string& args) {
    // Emptied first, so that front() is this run's entry and an empty log means the built-in was
    // refused.
    probeLog().clear();
    Pipeline pipeline;
    cutPipeline(String(("testwrite " + args).c_str()), pipeline);
    // A refusal also returns 0, so only the probe log tells it from a command that ran.
    EXPECT_EQ(runCommand(shell, pipeline), 0) << args;
    // Compares pointers, not text: a redirection left in place fails here even if nothing was
    // written through it.
    EXPECT_EQ(shell.out, captureOut) << args;
    EXPECT_EQ(shell.err, captureErr) << args;
    return probeLog().empty() ? "<not run>" : probeLog().front();
  }
  // Fresh capture writers; after every command out and err must be these
  // again.
  void capture() {
    shell.capture();
    // Taken again after each shell.capture(), since run() compares against these pointers; a test
    // that calls shell.capture() directly would leave them out of date.
    captureOut = shell.out;
    captureErr = shell.err;
  }
  InWorkDir dir;
  LinesShell shell;
  Writer* captureOut = nullptr;
  Writer* captureErr = nullptr;
};

TEST_F(RedirectTest, ArgumentsLoseTheirRedirections) {
  EXPECT_EQ(run("a > out.txt b 2>err.txt c"), "a  b  c");
  EXPECT_EQ(dir.work.read("out.txt"), "o\r\n");
  EXPECT_EQ(dir.work.read("err.txt"), "e\r\n");
  EXPECT_EQ(shell.outText + shell.errText, "");
}

TEST_F(RedirectTest, DigitFormsActInsideAWord) {
  EXPECT_EQ(run("abc1>x.txt"), "abc");
  EXPECT_EQ(dir.work.read("x.txt"), "o\r\n");
}

TEST_F(RedirectTest, AppendKeepsWhatWasThere) {
  dir.work.write("log.txt", "old\r\n");
  run(">> log.txt");
  run("1>>log.txt");
  EXPECT_EQ(dir.work.read("log.txt"), "old\r\no\r\no\r\n");
}

TEST_F(RedirectTest, BothStreamsIntoOneFile) {
  run("> both.txt 2>&1");
  EXPECT_EQ(dir.work.read("both.txt"), "o\r\ne\r\n");
  // The forward looks at the field when it writes.
  run("1>&2 2> both.txt");
  EXPECT_EQ(dir.work.read("both.txt"), "o\r\ne\r\n");
}

TEST_F(RedirectTest, ForwardsInACircleKeepTheEarlierTarget) {
  run("1>&2 2>&1");
  EXPECT_EQ(shell.errText, "o\ne\n");
  shell.errText.clear();
  // No new capture is needed in between, because runCommand has already undone the first pair of
  // forwards. Here err follows out first, so out keeps its capture.
  run("2>&1 1>&2");
  EXPECT_EQ(shell.outText, "o\ne\n");
}

TEST_F(RedirectTest, DiscardedStreams) {
  run("1>&- 2>&-");
  EXPECT_EQ(shell.outText + shell.errText, "");
}

TEST_F(RedirectTest, QuotedOperatorsAreText) {
  EXPECT_EQ(run("\"a > b 2>c\" d"), "\"a > b 2>c\" d");
  EXPECT_EQ(shell.outText, "o\n");
}

TEST_F(RedirectTest, FailuresRefuseTheCommand) {
  for (const char* args : {"x >", "x 2>", "x 1>", "x > missing/f", "x 2> \"\""}) {
    capture();
    EXPECT_EQ(run(args), "<not run>") << args;
    EXPECT_EQ(shell.outText + shell.errText, "") << args;
  }
}

TEST_F(RedirectTest, EarlierRedirectionDoesNotOutliveARefusal) {
  EXPECT_EQ(run("> first.txt 2> missing/f"), "<not run>");
  // The first target is acceptable and the second is not; the built-in must not run with only half
  // of its redirections.
  EXPECT_EQ(dir.work.read("first.txt"), "");
}

TEST_F(RedirectTest, AmbiguousRedirectRunsNothing) {
  EXPECT_EQ(run("x 1>out.txt | cat > piped.txt"), "<not run>");
  EXPECT_EQ(access("out.txt", F_OK), -1);
  EXPECT_EQ(access("piped.txt", F_OK), -1);
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

TEST_F(RedirectTest, PipeFeedsTheProgramsAfterTheBuiltin) {
  // The built-in gets the text up to the first "|", blank included, while "o" passes through both
  // programs and "e" stays outside the pipe.
  EXPECT_EQ(run("x | cat | cat > piped.txt"), "x ");
  EXPECT_EQ(dir.work.read("piped.txt"), "o\n");
  EXPECT_EQ(shell.errText, "e\n");
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

TEST_F(RedirectTest, ProgramOnTheRightGivesTheExitStatus) {
  shell.exitStatus = 0;
  run("x | grep -q zzz");
  // grep -q ends with 1 when nothing matches and 0 when something does; the 0 set beforehand makes
  // sure the 1 comes from this run.
  EXPECT_EQ(shell.exitStatus, 1);
  run("x | grep -q o");
  EXPECT_EQ(shell.exitStatus, 0);
}

TEST_F(RedirectTest, PipeWithErrorsMerged) {
  run("x |& cat > piped.txt");
  EXPECT_EQ(dir.work.read("piped.txt"), "o\ne\n");
  // "|&" stands for " 2>&1 |": it comes after the segment's own "2>".
  run("x 2>err.txt |& cat > piped.txt");
  EXPECT_EQ(dir.work.read("piped.txt"), "o\ne\n");
  // Redirections act from left to right: err is first given err.txt, then sent after out into the
  // pipe, so the file stays empty.
  EXPECT_EQ(dir.work.read("err.txt"), "");
}

TEST_F(RedirectTest, BackquoteBuiltinKeepsTheOuterRedirection) {
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  EXPECT_EQ(run("a > out.txt `print inner` b"), "a  inner b");
  // Just the "o" of testwrite: the inner print runs while the arguments are being built, and its
  // text goes there.
  EXPECT_EQ(dir.work.read("out.txt"), "o\r\n");
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

}  // namespace
