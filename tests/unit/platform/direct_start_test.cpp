#include "platform/posix/direct_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

using host::detail::findProgram;
using host::detail::plainCommandWords;

// The words both ways: from the parts readCommandWords reads, and as
// plainLineWords reads them (straight, for a line without quotes and
// wildcards); the two must agree on every line.
bool plainWords(const char* dosLine, std::vector<std::string>& words) {
  const bool plain = plainCommandWords(host::detail::readCommandWords(dosLine), words);
  std::vector<std::string> straight;
  EXPECT_EQ(host::detail::plainLineWords(dosLine, straight), plain) << dosLine;
  EXPECT_EQ(straight, words) << dosLine;
  return plain;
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
      {"C:\\bin\\ls c:/tmp xC:\\a C:x C:", {"/bin/ls", "/tmp", "xC:/a", "C:x", "C:"}},
      {"ls a\\\\b\\", {"ls", "a//b/"}},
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
      // Near the interpreter's own words, before, between and after them.
      {"] x", {"]", "x"}},
      {"whilex", {"whilex"}},
      {"{x", {"{x"}},
      {"~", {"~"}},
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
      "kill 1", "printf x", "}", "while x", "alias", "[[ x ]]",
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
  // A path is taken as it is: starting it tells whether it runs.
  EXPECT_TRUE(findProgram(dir.file("a/tool"), path.c_str(), found));
  EXPECT_EQ(found, dir.file("a/tool"));
}

// What a line gave: its status and what it wrote.
struct Outcome {
  int status;
  std::string out;
  std::string errors;
};

// Runs a DOS command line directly where it allows that (COMSPEC unset),
// or through the interpreter (COMSPEC names it, so the line always goes
// there).
Outcome run(const std::string& line, bool throughInterpreter = false) {
  TempDir files;
  SavedVariables saved({"COMSPEC"});
  if (throughInterpreter)
    setenv("COMSPEC", "/bin/sh", 1);
  else
    unsetenv("COMSPEC");
  fflush(stdout);
  fflush(stderr);
  Outcome outcome;
  {
    HandleCapture out(1, files.file("out"));
    HandleCapture errors(2, files.file("errors"));
    outcome.status = host::runInterpreter(line.c_str());
  }
  outcome.out = files.read("out");
  outcome.errors = files.read("errors");
  return outcome;
}

void expectSameBothWays(const std::string& line) {
  const Outcome direct = run(line);
  const Outcome interpreted = run(line, true);
  EXPECT_EQ(direct.status, interpreted.status) << line;
  EXPECT_EQ(direct.out, interpreted.out) << line;
  EXPECT_EQ(direct.errors, interpreted.errors) << line;
}

std::string physical(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string out = resolved != nullptr ? resolved : "";
  free(resolved);
  return out;
}

void writeProgram(const TempDir& dir, const std::string& name, const std::string& body) {
  dir.write(name, "#!/bin/sh\n" + body + "\n");
  chmod(dir.file(name).c_str(), 0755);
}

// Every line gives the same result, messages included, whether it starts
// directly or through the interpreter: a file that the direct start cannot
// run (no "#!", not executable, a directory, missing) is left to the
// interpreter.
TEST(DirectStart, SameResultsAsThroughTheInterpreter) {
  TempDir dir;
  writeProgram(dir, "killself", "kill -9 $$");
  writeProgram(dir, "exits4", "echo four; echo err >&2; exit 4");
  dir.write("nohashbang", "echo no; exit 6\n");
  chmod(dir.file("nohashbang").c_str(), 0755);
  dir.write("notexecutable", "#!/bin/sh\nexit 0\n");
  mkdir(dir.file("directory").c_str(), 0755);
  const struct {
    std::string line;
    int status;
  } cases[] = {
      {"/bin/true", 0},
      {"/bin/false", 1},
      {dir.file("exits4"), 4},
      {dir.file("killself"), 128 + 9},
      {dir.file("nohashbang"), 6},
      {dir.file("notexecutable"), 126},
      {dir.file("directory"), 126},
      {dir.file("missing"), 127},
      {dir.file("missing/x"), 127},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line).status, c.status) << c.line;
    expectSameBothWays(c.line);
  }
  EXPECT_NE(run(dir.file("missing")).errors, "");
}

TEST(DirectStart, TheProgramSeesPwdAsUnderTheInterpreter) {
  SavedVariables saved({"PWD"});
  setenv("PWD", "/nonexistent-zyxsh", 1);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_NE(run("/usr/bin/env").out.find(std::string("\nPWD=") + cwd + "\n"), std::string::npos);
}

// The environment a program gets is kept between starts; a change by the
// shell (set, cd) shows in the next program at once, PWD as the
// interpreter would give it: the shell's own PWD while it names the
// current directory (a link's name, say), else the physical path.
TEST(DirectStart, TheProgramSeesTheEnvironmentAsItIsNow) {
  TempDir dir;
  for (const char* sub : {"a", "b"}) mkdir(dir.file(sub).c_str(), 0755);
  ASSERT_EQ(symlink(dir.file("a").c_str(), dir.file("link").c_str()), 0);
  const std::string a = physical(dir.file("a")), b = physical(dir.file("b"));
  const std::string link = dir.file("link");
  SavedVariables saved({"ZYXSH_SEEN", "PWD"});
  CurrentDirectory inA(dir.file("a"));
  const std::string line = "/usr/bin/printenv ZYXSH_SEEN PWD";
  const struct {
    std::string change;  // "cd DIR" or an assignment
    std::string seen;
  } steps[] = {
      {"ZYXSH_SEEN=one", "one\n" + a + "\n"},
      {"ZYXSH_SEEN=two", "two\n" + a + "\n"},
      {"cd " + b, "two\n" + b + "\n"},
      {"PWD=" + link, "two\n" + b + "\n"},
      {"cd " + link, "two\n" + link + "\n"},
      {"cd " + a, "two\n" + link + "\n"},
      {"cd " + b, "two\n" + b + "\n"},
      {"ZYXSH_SEEN=", b + "\n"},
  };
  for (const auto& step : steps) {
    if (step.change.compare(0, 3, "cd ") == 0)
      ASSERT_EQ(host::changeDirectory(step.change.c_str() + 3), 0) << step.change;
    else
      ASSERT_EQ(host::putEnv(step.change.c_str()), 0) << step.change;
    EXPECT_EQ(run(line).out, step.seen) << step.change;
    EXPECT_EQ(run(line, true).out, step.seen) << step.change;
  }
}

// The files found along PATH are remembered, but a change of PATH, a
// program that vanished or became something that does not run, and one
// that appeared where none was are all seen at the next start; one put
// before the remembered one is seen once PATH is set again.
TEST(DirectStart, ProgramsAlongThePathAsTheyAreNow) {
  TempDir dir;
  for (const char* sub : {"a", "b"}) mkdir(dir.file(sub).c_str(), 0755);
  SavedVariables saved({"PATH"});
  writeProgram(dir, "a/tool", "echo a");
  ASSERT_EQ(host::putEnv(("PATH=" + dir.file("a")).c_str()), 0);
  EXPECT_EQ(run("tool").out, "a\n");
  const std::string both = "PATH=" + dir.file("b") + ";" + dir.file("a");
  ASSERT_EQ(host::putEnv(both.c_str()), 0);
  EXPECT_EQ(run("tool").out, "a\n");
  writeProgram(dir, "b/tool", "echo b");
  ASSERT_EQ(host::putEnv(both.c_str()), 0);
  EXPECT_EQ(run("tool").out, "b\n");
  // Gone: the start fails, the interpreter finds the other one.
  ASSERT_EQ(unlink(dir.file("b/tool").c_str()), 0);
  EXPECT_EQ(run("tool").out, "a\n");
  EXPECT_EQ(run("tool").out, "a\n");
  // A script without "#!" in its place is the interpreter's to run.
  dir.write("a/tool", "echo no hash bang\n");
  EXPECT_EQ(run("tool").out, "no hash bang\n");
  chmod(dir.file("a/tool").c_str(), 0644);
  expectSameBothWays("tool");
  EXPECT_EQ(run("tool").status, 127);
  // Missing, then there.
  EXPECT_EQ(run("newtool").status, 127);
  writeProgram(dir, "b/newtool", "echo new");
  EXPECT_EQ(run("newtool").out, "new\n");
  // A PATH set past putEnv counts as well.
  ASSERT_EQ(setenv("PATH", dir.file("a").c_str(), 1), 0);
  EXPECT_EQ(run("newtool").status, 127);
}

// A relative directory of PATH is looked in again after each change of
// the current directory.
TEST(DirectStart, RelativePathDirectoriesFollowTheCurrentDirectory) {
  TempDir dir;
  for (const char* sub : {"x", "x/bin", "y", "c"}) mkdir(dir.file(sub).c_str(), 0755);
  writeProgram(dir, "x/bin/tool", "echo x");
  writeProgram(dir, "c/tool", "echo c");
  SavedVariables saved({"PATH"});
  ASSERT_EQ(host::putEnv(("PATH=bin;" + dir.file("c")).c_str()), 0);
  CurrentDirectory inY(dir.file("y"));
  EXPECT_EQ(run("tool").out, "c\n");
  ASSERT_EQ(host::changeDirectory(dir.file("x").c_str()), 0);
  EXPECT_EQ(run("tool").out, "x\n");
  ASSERT_EQ(host::changeDirectory(dir.file("y").c_str()), 0);
  EXPECT_EQ(run("tool").out, "c\n");
}

}  // namespace
