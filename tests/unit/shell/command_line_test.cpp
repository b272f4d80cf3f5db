/*
 * Feeds single lines to buildCommandLine and checks the finished text, the return code and the
 * temporary files left behind. The fixture's shell hands out scripted lines when a here-document
 * asks for input, and its `next` shows how many were taken. build() leaves the return code in
 * `result`, so a test must look at it after the call it belongs to. The backquote tests use the
 * same fixture with one more option set.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "tests/unit/shell/shell_fixtures.h"

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  std::string build(const char* line) {
    String out;
    result = buildCommandLine(shell, out, line);
    return out.text();
  }
  // The here-document file named at the end of a built command line.
  std::string documentOf(const std::string& commandLine) {
    // The file is recognised by the work directory's path followed by "tmp"; the name runs to the
    // next blank or the end of the line, so the path itself must hold no blank.
    size_t at = commandLine.find(dir.work.file("tmp"));
    if (at == std::string::npos) return "<no file>";
    std::string name = commandLine.substr(at);
    name = name.substr(0, name.find(' '));
    for (char& c : name)
      if (c == '\\') c = '/';
    return dir.work.read(name.substr(dir.work.path().size() + 1));
  }
  InWorkDir dir;
  LinesShell shell;
  int result = 0;
};

TEST_F(CommandLineTest, CommandWordIsAPath) {
  EXPECT_EQ(build("/bin/echo a/b"), "\\bin\\echo a/b");
  EXPECT_EQ(build("prog"), "prog");
  EXPECT_EQ(build("a |& b"), "a 2>&1 | b");
  EXPECT_EQ(result, 0);
}

TEST_F(CommandLineTest, HereDocumentWithVariables) {
  ScopedEntry option(optionTable, "colour", "red");
  // Reading stops at the end word, the third line, so `next` is 3 and "after" stays unread.
  shell.lines = {"one $colour", "  %colour%  ", "EOF", "after"};
  std::string line = build("cat <<EOF | tr a b");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(line.rfind("cat <" + dir.work.file("tmp"), 0), 0u) << line;
  EXPECT_NE(line.find("| tr a b"), std::string::npos) << line;
  EXPECT_EQ(documentOf(line), "one red\n  red  \n");
  EXPECT_EQ(shell.next, 3u);
  EXPECT_EQ(shell.tempFiles.count(), 1);
  EXPECT_EQ(shell.prompts.count(), 0);
}

TEST_F(CommandLineTest, QuotedEndWordKeepsReferences) {
  ScopedEntry option(optionTable, "colour", "red");
  shell.lines = {"one $colour %colour%", "E O", "E O F"};
  std::string line = build("cat <=\"E O\" x");
  EXPECT_EQ(line.rfind("cat  " + dir.work.file("tmp"), 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 2), " x");
  EXPECT_EQ(documentOf(line), "one $colour %colour%\n");
}

TEST_F(CommandLineTest, HereDocumentEndedByEndOfInput) {
  shell.lines = {"only"};
  EXPECT_EQ(documentOf(build("cat <<END")), "only\n");
}

TEST_F(CommandLineTest, EmptyEndWordEndsAtAnEmptyLine) {
  shell.lines = {"a", "", "b"};
  // The blank right after "<<" makes the end word empty, so the empty second line closes the
  // document.
  EXPECT_EQ(documentOf(build("cat << x")), "a\n");
  EXPECT_EQ(shell.next, 2u);
}

TEST_F(CommandLineTest, EveryHereDocumentIsKept) {
  shell.lines = {"1", "A", "2", "B"};
  build("cmd <<A <<B");
  EXPECT_EQ(shell.tempFiles.count(), 2);
  EXPECT_EQ(dir.temporaryFiles().size(), 2u);
}

TEST_F(CommandLineTest, QuotedOperatorsStay) {
  shell.lines = {"never"};
  EXPECT_EQ(build("echo \"<<x\" \"|&\""), "echo \"<<x\" \"2>&1 |\"");
  EXPECT_EQ(shell.next, 0u);
}

class BackquoteTest : public CommandLineTest {
 protected:
  ScopedEntry backquote{optionTable, "backquote", "(set)"};
};

TEST_F(BackquoteTest, OutputBecomesWords) {
  EXPECT_EQ(build("echo [`printf 'a\\n\\n b\\tc\\n'`]"), "echo [a b c]");
  EXPECT_EQ(build("echo `print x && print y` z"), "echo x y z");
  // An empty pair of backquotes stands for one backquote character.
  EXPECT_EQ(build("echo `` x"), "echo ` x");
  EXPECT_TRUE(dir.temporaryFiles().empty());
}

TEST_F(BackquoteTest, OverflowLeavesNoFile) {
  std::string command = "echo `print " + std::string(1100, 'x') + "`";
  build(command.c_str());
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(dir.temporaryFiles().empty());
  std::string fits = "echo `print " + std::string(1000, 'x') + "`";
  // "echo " is 5 characters and the output 1000, which gives 1005.
  EXPECT_EQ(build(fits.c_str()).size(), 1005u);
  EXPECT_EQ(result, 0);
}

TEST_F(BackquoteTest, NoTemporaryFileMeansNoOutput) {
  setenv("TEMP", dir.work.file("missing").c_str(), 1);
  // With no output the blanks on both sides of the backquotes remain, hence two before "y".
  EXPECT_EQ(build("echo `print x` y"), "echo  y");
  EXPECT_EQ(result, 0);
}

TEST_F(BackquoteTest, InnerCommandLeavesTheOuterDocument) {
  shell.lines = {"text", "EOF"};
  std::string line = build("cat <<EOF `print x`");
  // The inner command's own file is gone by now, while the document's file is still registered
  // with the shell.
  EXPECT_EQ(documentOf(line), "text\n");
  EXPECT_EQ(shell.tempFiles.count(), 1);
}

TEST_F(BackquoteTest, OffWithoutTheOption) {
  optionTable.put("backquote", nullptr);
  EXPECT_EQ(build("echo `print x`"), "echo `print x`");
}

}  // namespace
