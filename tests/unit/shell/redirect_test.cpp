/*
 * Tests how applyRedirections takes the operators out of an argument text and points the shell's
 * two streams at files, each other, a pipe or nowhere. The fixture's run() applies the text,
 * writes "o" to out and "e" to err, then calls resetStreams, so a test can tell from the letters
 * where each stream went. The order matters: targets are read only after the reset. A result of -1
 * means the text was refused, and then nothing is written.
 */
#include "shell/redirect.h"

#include <gtest/gtest.h>

#include "tests/unit/shell/shell_fixtures.h"

namespace {

class RedirectTest : public ::testing::Test {
 protected:
  void SetUp() override { shell.capture(); }
  // Applies the redirections, writes through both streams, resets them.
  int run(const char* args, std::string* argsText = nullptr) {
    String argsOut;
    int result = applyRedirections(shell, argsOut, args);
    if (argsText) *argsText = argsOut.text();
    if (result == 0) {
      shell.out->write("o\n");
      shell.err->write("e\n");
    }
    shell.resetStreams();
    return result;
  }
  InWorkDir dir;
  LinesShell shell;
};

TEST_F(RedirectTest, ArgumentsLoseTheirRedirections) {
  std::string args;
  EXPECT_EQ(run("a > out.txt b 2>err.txt c", &args), 0);
  // Only the operator and its file name go; the blanks on both sides stay, hence two between the
  // letters.
  EXPECT_EQ(args, "a  b  c");
  EXPECT_EQ(dir.work.read("out.txt"), "o\r\n");
  EXPECT_EQ(dir.work.read("err.txt"), "e\r\n");
}

TEST_F(RedirectTest, DigitFormsActInsideAWord) {
  std::string args;
  EXPECT_EQ(run("abc1>x.txt", &args), 0);
  EXPECT_EQ(args, "abc");
  EXPECT_EQ(dir.work.read("x.txt"), "o\r\n");
}

TEST_F(RedirectTest, AppendKeepsWhatWasThere) {
  dir.work.write("log.txt", "old\r\n");
  EXPECT_EQ(run(">> log.txt"), 0);
  EXPECT_EQ(run("1>>log.txt"), 0);
  EXPECT_EQ(dir.work.read("log.txt"), "old\r\no\r\no\r\n");
}

TEST_F(RedirectTest, BothStreamsIntoOneFile) {
  EXPECT_EQ(run("> both.txt 2>&1"), 0);
  EXPECT_EQ(dir.work.read("both.txt"), "o\r\ne\r\n");
  // The forward looks at the field when it writes.
  EXPECT_EQ(run("1>&2 2> both.txt"), 0);
  // A plain ">" starts the file over, so the lines of the first run are not there twice.
  EXPECT_EQ(dir.work.read("both.txt"), "o\r\ne\r\n");
}

TEST_F(RedirectTest, ForwardsInACircleKeepTheEarlierTarget) {
  String argsOut;
  // Out follows err first, so a forward back would close a loop; err therefore keeps its capture
  // and receives both letters.
  ASSERT_EQ(applyRedirections(shell, argsOut, "1>&2 2>&1"), 0);
  shell.out->write("a");
  shell.err->write("b");
  EXPECT_EQ(shell.errText, "ab");
  // Without run() nothing has reset the streams, so new capture writers replace the first pair of
  // forwards.
  shell.capture();
  ASSERT_EQ(applyRedirections(shell, argsOut, "2>&1 1>&2"), 0);
  shell.out->write("c");
  shell.err->write("d");
  EXPECT_EQ(shell.outText, "cd");
}

TEST_F(RedirectTest, DiscardedStreams) {
  String argsOut;
  ASSERT_EQ(applyRedirections(shell, argsOut, "1>&- 2>&-"), 0);
  shell.out->write("a");
  shell.err->write("b");
  EXPECT_EQ(shell.outText + shell.errText, "");
}

TEST_F(RedirectTest, QuotedOperatorsAreText) {
  std::string args;
  EXPECT_EQ(run("\"a > b 2>c\" d", &args), 0);
  // The quotes stay in the argument text along with the operators between them.
  EXPECT_EQ(args, "\"a > b 2>c\" d");
  EXPECT_EQ(shell.outText, "o\n");
}

TEST_F(RedirectTest, FailuresRefuseTheCommand) {
  for (const char* args : {"x >", "x 2>", "x 1>", "x > missing/f", "x 2> \"\""}) {
    shell.capture();
    EXPECT_EQ(run(args), -1) << args;
    EXPECT_EQ(shell.outText + shell.errText, "") << args;
  }
}

TEST_F(RedirectTest, EarlierRedirectionDoesNotOutliveARefusal) {
  EXPECT_EQ(run("> first.txt 2> missing/f"), -1);
  EXPECT_EQ(dir.work.read("first.txt"), "");
}

TEST_F(RedirectTest, AmbiguousRedirectRunsNothing) {
  // Both "1>" and the pipe claim out, so the text is refused before either file is created.
  EXPECT_EQ(run("x 1>out.txt | cat > piped.txt"), -1);
  EXPECT_EQ(access("out.txt", F_OK), -1);
  EXPECT_EQ(access("piped.txt", F_OK), -1);
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

TEST_F(RedirectTest, PipeFeedsTheCommandAfterTheBuiltin) {
  std::string args;
  EXPECT_EQ(run("x | cat > piped.txt", &args), 0);
  EXPECT_EQ(args, "x ");
  // A pipe passes the line feed as written, whereas a file target gets "\r\n".
  EXPECT_EQ(dir.work.read("piped.txt"), "o\n");
  EXPECT_EQ(shell.errText, "e\n");
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

TEST_F(RedirectTest, PipeWithErrorsMerged) {
  EXPECT_EQ(run("x |& cat > piped.txt"), 0);
  EXPECT_EQ(dir.work.read("piped.txt"), "o\ne\n");
  EXPECT_EQ(run("x 2>err.txt |& cat > piped.txt"), 0);
  // The explicit "2>" holds against "|&" here: err goes to its file and only "o" enters the pipe.
  EXPECT_EQ(dir.work.read("piped.txt"), "o\n");
  EXPECT_EQ(dir.work.read("err.txt"), "e\r\n");
}

TEST_F(RedirectTest, BackquoteBuiltinKeepsTheOuterRedirection) {
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  std::string args;
  EXPECT_EQ(run("a > out.txt `print inner` b", &args), 0);
  EXPECT_EQ(args, "a  inner b");
  // The output of the inner print becomes argument text and must not land in out.txt.
  EXPECT_EQ(dir.work.read("out.txt"), "o\r\n");
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

}  // namespace
