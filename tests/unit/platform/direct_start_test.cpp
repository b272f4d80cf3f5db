#include "platform/posix/direct_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

using host::detail::findProgram;
using host::detail::plainCommandWords;

TEST(PlainCommandWords, LinesThatGoDirect) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"/bin/true", {"/bin/true"}},
      {"ls -l /tmp", {"ls", "-l", "/tmp"}},
      {"  grep\t-n  x  ", {"grep", "-n", "x"}},
      {"env A=b", {"env", "A=b"}},
      {"dd if=/dev/zero count=1", {"dd", "if=/dev/zero", "count=1"}},
      {"cat a%b,c.txt", {"cat", "a%b,c.txt"}},
      {"truex", {"truex"}},
      {"./echo", {"./echo"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    EXPECT_TRUE(plainCommandWords(c.line, words)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

TEST(PlainCommandWords, LinesLeftToTheInterpreter) {
  const char* const lines[] = {
      "", "   ", "echo hi", "true", "cd /", "test -f x", "[ -f x ]", "exec ls",
      "if", "while", "{", "!", ".", ":", "A=b ls", "ls 'a b'", "ls \"a\"",
      "ls a\\ b", "ls $HOME", "ls `pwd`", "ls *.c", "ls ?", "ls [ab]", "ls ~",
      "ls > f", "ls < f", "ls ; ls", "ls & ", "ls | wc", "ls && ls", "(ls)",
      "ls # note", "ls\nls", "ls {a,b}", "ls\x01", "kill 1", "printf x",
  };
  for (const char* line : lines) {
    std::vector<std::string> words;
    EXPECT_FALSE(plainCommandWords(line, words)) << line;
  }
}

TEST(FindProgram, SearchesThePathAsTheInterpreterDoes) {
  TempDir dir;
  for (const char* sub : {"a", "b", "c"}) mkdir(dir.file(sub).c_str(), 0755);
  dir.write("a/tool", "#!/bin/sh\n");
  dir.write("b/tool", "#!/bin/sh\n");
  dir.write("c/plain", "text\n");
  chmod(dir.file("b/tool").c_str(), 0755);
  mkdir(dir.file("c/tool").c_str(), 0755);
  std::string path = dir.file("c") + ":" + dir.file("a") + ":" + dir.file("b");
  std::string found;
  // A directory and a file without the execute mark are passed over.
  EXPECT_TRUE(findProgram("tool", path.c_str(), found));
  EXPECT_EQ(found, dir.file("b/tool"));
  EXPECT_FALSE(findProgram("plain", path.c_str(), found));
  EXPECT_FALSE(findProgram("tool", nullptr, found));
  EXPECT_TRUE(findProgram(dir.file("b/tool"), "", found));
  EXPECT_FALSE(findProgram(dir.file("a/tool"), path.c_str(), found));
}

// Every line gives the same result whether it starts directly or through
// the interpreter (forced by naming it in COMSPEC).
TEST(DirectStart, SameResultsAsThroughTheInterpreter) {
  TempDir dir;
  dir.write("killself", "#!/bin/sh\nkill -9 $$\n");
  dir.write("exits4", "#!/bin/sh\nexit 4\n");
  dir.write("nohashbang", "exit 6\n");
  dir.write("notexecutable", "#!/bin/sh\nexit 0\n");
  for (const char* name : {"killself", "exits4", "nohashbang"})
    chmod(dir.file(name).c_str(), 0755);
  SavedVariables saved({"COMSPEC"});
  const struct {
    std::string line;
    int result;
  } cases[] = {
      {"/bin/true", 0},
      {"/bin/false", 1},
      {dir.file("exits4"), 4},
      {dir.file("killself"), 128 + 9},
      {dir.file("nohashbang"), 6},
      {dir.file("notexecutable") + " 2>/dev/null", 126},
      {dir.file("missing") + " 2>/dev/null", 127},
  };
  for (const auto& c : cases) {
    unsetenv("COMSPEC");
    EXPECT_EQ(host::runInterpreter(c.line.c_str()), c.result) << c.line;
    setenv("COMSPEC", "/bin/sh", 1);
    EXPECT_EQ(host::runInterpreter(c.line.c_str()), c.result) << c.line;
  }
}

TEST(DirectStart, TheProgramSeesPwdAsUnderTheInterpreter) {
  TempDir dir;
  SavedVariables saved({"COMSPEC", "PWD"});
  unsetenv("COMSPEC");
  setenv("PWD", "/nonexistent-zyxsh", 1);
  std::string line = "/usr/bin/env";
  fflush(stdout);
  int out = host::duplicateHandle(1);
  int file = host::openFile(dir.file("env").c_str(), host::OpenMode::Write);
  host::forceHandle(file, 1);
  host::closeHandle(file);
  host::runInterpreter(line.c_str());
  host::forceHandle(out, 1);
  host::closeHandle(out);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_NE(dir.read("env").find(std::string("\nPWD=") + cwd + "\n"), std::string::npos);
}

}  // namespace
