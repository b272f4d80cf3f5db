/*
 * Cuts a line into segments, expands each one and builds a Stage from it, then checks the stage's
 * command text and its redirections. The line is cut before variables are replaced, so operators
 * that come out of a value can't start a stage or a redirection. Segments are handled from left to
 * right, and their here-documents take lines from the fixture's shell as they go. build() returns
 * the stages and leaves the failure code in `result`.
 */
#include "shell/expand/arguments.h"

#include <gtest/gtest.h>

#include "base/handles.h"
#include "shell/plan/statement.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  // The stages a line's programs get, as runCommand builds them.
  std::vector<Stage> build(const char* line) {
    Pipeline pipeline;
    cutPipeline(String(line), pipeline);
    std::vector<Stage> stages;
    result = 0;
    for (const auto& segment : pipeline.segments) {
      ExpandedSegment expanded(shell, segment);
      stages.emplace_back();
      // A later stage that succeeds doesn't clear an earlier failure; if several stages fail, the
      // last code stays.
      if (int failed = buildStage(shell, expanded, stages.back())) result = failed;
    }
    return stages;
  }
  // front() needs at least one stage, so the line must give a segment.
  std::string command(const char* line) { return build(line).front().command.text(); }
  std::string read(std::string name) {
    for (char& c : name)
      if (c == '\\') c = '/';
    // The name is made relative by length: the work directory's path and the one separator after
    // it are cut off.
    return dir.work.read(name.substr(dir.work.path().size() + 1));
  }
  // The here-document a stage reads as its input.
  std::string inputOf(const Stage& stage) {
    for (const Redirection& r : stage.redirections)
      if (r.mode == RedirectMode::Read) return read(r.target.text());
    // This text can't equal an expected document, so a stage without an input redirection fails
    // the comparison instead of crashing.
    return "<no input>";
  }
  // The here-document named at the end of a stage's command line.
  std::string argumentDocument(const Stage& stage) {
    std::string text = stage.command.text();
    size_t at = text.find(dir.work.file("tmp"));
    if (at == std::string::npos) return "<no file>";
    // If no blank follows, find gives npos, and npos - at is still longer than what is left, so
    // substr takes the whole tail.
    return read(text.substr(at, text.find(' ', at) - at));
  }
  InWorkDir dir;
  LinesShell shell;
  int result = 0;
};

TEST_F(CommandLineTest, CommandWordIsAPath) {
  EXPECT_EQ(command("/bin/echo a/b"), "\\bin\\echo a/b");
  EXPECT_EQ(command("prog"), "prog");
  EXPECT_EQ(result, 0);
}

TEST_F(CommandLineTest, PipeWithErrorsMergedAddsARedirection) {
  std::vector<Stage> stages = build("a |& b");
  ASSERT_EQ(stages.size(), 2u);
  // The sizes are asserted, not just expected, because the lines below index into the vectors.
  ASSERT_EQ(stages[0].redirections.size(), 1u);
  const Redirection& merge = stages[0].redirections[0];
  // "|&" is kept as data here: handle 2 becomes a duplicate of handle 1 in the first stage, and
  // the second stage's command gets no trace of it.
  EXPECT_EQ(merge.handle, 2);
  EXPECT_EQ(merge.mode, RedirectMode::Duplicate);
  EXPECT_EQ(merge.source, 1);
  EXPECT_STREQ(stages[1].command.text(), "b");
}

TEST_F(CommandLineTest, RedirectionTargetsAreExpandedOnce) {
  ScopedEntry option(optionTable, "dir", "out/sub");
  ScopedEntry again(optionTable, "again", "%dir%");
  // %again% gives the text "%dir%", which must stay as it is; a second pass would turn it into
  // "out/sub". The quotes around "a b" are taken off the target, and the slashes in the first
  // target are kept.
  std::vector<Stage> stages = build("prog > %dir%/x.txt 2>> \"a b\" < %again%");
  ASSERT_EQ(stages[0].redirections.size(), 3u);
  EXPECT_STREQ(stages[0].redirections[0].target.text(), "out/sub/x.txt");
  EXPECT_EQ(stages[0].redirections[1].mode, RedirectMode::Append);
  EXPECT_STREQ(stages[0].redirections[1].target.text(), "a b");
  EXPECT_STREQ(stages[0].redirections[2].target.text(), "%dir%");
}

// A value is data: the operators in it are text for the program.
TEST_F(CommandLineTest, OperatorsInAValueAreText) {
  ScopedEntry backquote(optionTable, "backquote", "(set)");
  ScopedEntry value(optionTable, "v", "a|b > c `d` <<e 2>&1");
  std::vector<Stage> stages = build("echo %v% \"%v%\"");
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_STREQ(stages[0].command.text(), "echo a|b > c `d` <<e 2>&1 \"a|b > c `d` <<e 2>&1\"");
  EXPECT_TRUE(stages[0].redirections.empty());
  // No line was read, so the "<<e" in the value opened no here-document.
  EXPECT_EQ(shell.next, 0u);
}

TEST_F(CommandLineTest, HereDocumentWithVariables) {
  ScopedEntry option(optionTable, "colour", "red");
  shell.lines = {"one $colour", "  %colour%  ", "EOF", "after"};
  std::vector<Stage> stages = build("cat <<EOF | tr a b");
  ASSERT_EQ(stages.size(), 2u);
  // The operator and its end word leave the command text, but the blank on each side of them
  // stays.
  EXPECT_STREQ(stages[0].command.text(), "cat  ");
  EXPECT_EQ(inputOf(stages[0]), "one red\n  red  \n");
  EXPECT_STREQ(stages[1].command.text(), "tr a b");
  EXPECT_EQ(shell.next, 3u);
  EXPECT_EQ(shell.tempFiles.count(), 1);
  EXPECT_EQ(shell.prompts.count(), 0);
}

TEST_F(CommandLineTest, QuotedEndWordKeepsReferences) {
  ScopedEntry option(optionTable, "colour", "red");
  shell.lines = {"one $colour %colour%", "E O", "E O F"};
  Stage stage = build("cat <=\"E O\" x").front();
  std::string line = stage.command.text();
  // "<=" puts the document's file name among the arguments instead of making it the program's
  // input, so the name is looked for in the command text.
  EXPECT_EQ(line.rfind("cat  " + dir.work.file("tmp"), 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 2), " x");
  EXPECT_EQ(argumentDocument(stage), "one $colour %colour%\n");
}

TEST_F(CommandLineTest, HereDocumentEndedByEndOfInput) {
  shell.lines = {"only"};
  EXPECT_EQ(inputOf(build("cat <<END").front()), "only\n");
}

TEST_F(CommandLineTest, EmptyEndWordEndsAtAnEmptyLine) {
  shell.lines = {"a", "", "b"};
  // The end word is empty because a blank follows "<<"; the document ends at the empty line, and
  // "b" is left unread.
  EXPECT_EQ(inputOf(build("cat << x").front()), "a\n");
  EXPECT_EQ(shell.next, 2u);
}

TEST_F(CommandLineTest, EveryHereDocumentIsKept) {
  shell.lines = {"1", "A", "2", "B"};
  // The first document takes "1" up to "A", the second "2" up to "B". Each has its own file, and
  // both files must still exist after the build, since the program has yet to read them.
  build("cmd <<A <<B");
  EXPECT_EQ(shell.tempFiles.count(), 2);
  EXPECT_EQ(dir.temporaryFiles().size(), 2u);
}

TEST_F(CommandLineTest, QuotedOperatorsStay) {
  shell.lines = {"never"};
  EXPECT_EQ(command("echo \"<<x\" \"|&\""), "echo \"<<x\" \"|&\"");
  EXPECT_EQ(shell.next, 0u);
}

class BackquoteTest : public CommandLineTest {
 protected:
  // As a member it is set before the test body starts and lasts until the fixture is destroyed.
  ScopedEntry backquote{optionTable, "backquote", "(set)"};
};

TEST_F(BackquoteTest, OutputBecomesWords) {
  // Each run of newlines, blanks and tabs in the output becomes one blank, and the newline at the
  // end is dropped.
  EXPECT_EQ(command("echo [`printf 'a\\n\\n b\\tc\\n'`]"), "echo [a b c]");
  EXPECT_EQ(command("echo `print x && print y` z"), "echo x y z");
  EXPECT_EQ(command("echo `` x"), "echo ` x");
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

// The command between backquotes is one unit of the line: its "|", "&&"
// and ";" are its own.
TEST_F(BackquoteTest, OperatorsInsideBelongToTheCommand) {
  std::vector<Stage> stages = build("echo `print b a | tr a-z A-Z` > out.txt");
  ASSERT_EQ(stages.size(), 1u);
  // The blank after "A" is the one that stood before ">".
  EXPECT_STREQ(stages[0].command.text(), "echo B A ");
  ASSERT_EQ(stages[0].redirections.size(), 1u);
  EXPECT_STREQ(stages[0].redirections[0].target.text(), "out.txt");
}

TEST_F(BackquoteTest, OverflowLeavesNoFile) {
  // Output of 1100 characters is too long and fails with -1, while 1000 pass; the second half also
  // shows that a failed build doesn't spoil the next.
  std::string line = "echo `print " + std::string(1100, 'x') + "`";
  build(line.c_str());
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(dir.temporaryFiles().empty());
  std::string fits = "echo `print " + std::string(1000, 'x') + "`";
  EXPECT_EQ(command(fits.c_str()).size(), 1005u);
  EXPECT_EQ(result, 0);
}

// Without its file the backquote's command never runs, and nothing of the
// stage may: the build says so.
TEST_F(BackquoteTest, NoTemporaryFileStopsTheStage) {
  setenv("TEMP", dir.work.file("missing").c_str(), 1);
  ::testing::internal::CaptureStderr();
  build("echo `print x` y");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, NoTemporaryFile);
  // Only the end of the message is compared, from the colon on, so the text in front of it is free
  // to differ.
  EXPECT_NE(err.find(": can't make temporary file: No such file or directory\n"), std::string::npos) << err;
}

TEST_F(BackquoteTest, InnerCommandLeavesTheOuterDocument) {
  shell.lines = {"text", "EOF"};
  EXPECT_EQ(inputOf(build("cat <<EOF `print x`").front()), "text\n");
  // One file is counted, the document's: the file that took the inner command's output is not left
  // with the shell.
  EXPECT_EQ(shell.tempFiles.count(), 1);
}

TEST_F(BackquoteTest, OffWithoutTheOption) {
  optionTable.put("backquote", nullptr);
  EXPECT_EQ(command("echo `print x`"), "echo `print x`");
}

}  // namespace
