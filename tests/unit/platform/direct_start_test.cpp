#include "platform/posix/direct_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

using host::detail::findProgram;
using host::detail::plainCommandWords;

bool plainWords(const char* dosLine, std::vector<std::string>& words) {
  return plainCommandWords(host::detail::readCommandWords(dosLine), words);
}

// Quoting and the characters the interpreter would act on no longer need
// it: the words are the same either way.
TEST(PlainCommandWords, LinesThatGoDirect) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"/bin/true", {"/bin/true"}},
      {"ls -l C:\\tmp", {"ls", "-l", "/tmp"}},
      {"  grep\t-n  x  ", {"grep", "-n", "x"}},
      {"env A=b", {"env", "A=b"}},
      {"A=b ls", {"A=b", "ls"}},
      {"dd if=/dev/zero count=1", {"dd", "if=/dev/zero", "count=1"}},
      {"cat a%b,c.txt", {"cat", "a%b,c.txt"}},
      {"truex", {"truex"}},
      {"./echo", {"./echo"}},
      {"ls 'a b' \"c d\" a\\ b", {"ls", "a b", "c d", "a/", "b"}},
      {"ls $HOME `pwd` ~ {a,b} [ab] (x) a;b # c", {"ls", "$HOME", "`pwd`", "~", "{a,b}", "[ab]", "(x)", "a;b", "#", "c"}},
      {"ls > f", {"ls", ">", "f"}},
      {"ls\nls", {"ls\nls"}},
      {"ls \"*.c\" '?'", {"ls", "*.c", "?"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    EXPECT_TRUE(plainWords(c.line, words)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

// Wildcards to match and the interpreter's own commands.
TEST(PlainCommandWords, LinesLeftToTheInterpreter) {
  const char* const lines[] = {
      "", "   ", "echo hi", "\"echo\" hi", "true", "cd /", "test -f x", "[ -f x ]",
      "exec ls", "if", "while", "{", "!", ".", ":", "ls *.c", "ls ?", "ls a\"b\"*",
      "kill 1", "printf x",
  };
  for (const char* line : lines) {
    std::vector<std::string> words;
    EXPECT_FALSE(plainWords(line, words)) << line;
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
      {dir.file("notexecutable"), 126},
      {dir.file("missing"), 127},
  };
  // The interpreter's messages about the last two are not this test's.
  HandleCapture errors(2, dir.file("errors"));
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
