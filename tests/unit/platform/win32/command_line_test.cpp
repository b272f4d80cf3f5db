// Command lines for cmd.exe and the direct start's program search.
#include "platform/win32/command_line.h"

#include <gtest/gtest.h>

#include "tests/unit/platform/win32/fixtures.h"

namespace {

using host::detail::interpreterLine;

TEST(WinCommandLine, CmdGetsTheLineInOnePairOfQuotesItTakesOff) {
  struct {
    const char* interpreter;
    const char* line;
    const char* expected;
  } const cases[] = {
      {"C:\\windows\\system32\\cmd.exe", "echo hi", "C:\\windows\\system32\\cmd.exe /s /c \"echo hi\""},
      // Without /s cmd.exe would take the first and the last quote itself.
      {"cmd.exe", "\"C:\\my tools\\x.exe\" \"a b\"", "cmd.exe /s /c \"\"C:\\my tools\\x.exe\" \"a b\"\""},
      {"C:\\Program Files\\CMD.EXE", "dir", "\"C:\\Program Files\\CMD.EXE\" /s /c \"dir\""},
      {"C:\\tools\\cmd", "ver", "C:\\tools\\cmd /s /c \"ver\""},
      // Another interpreter gets "/c" and the line as DOS gives it.
      {"C:\\dos\\command.com", "echo \"x\"", "C:\\dos\\command.com /c echo \"x\""},
      {"C:\\my shell\\sh.exe", "ls", "\"C:\\my shell\\sh.exe\" /c ls"},
  };
  for (const auto& c : cases) EXPECT_EQ(interpreterLine(c.interpreter, c.line), c.expected) << c.line;
}

TEST(WinCommandLine, BatchFilesAreKnownByTheirExtension) {
  for (const char* name : {"a.bat", "A.BAT", "dir\\x.Cmd"}) EXPECT_TRUE(host::detail::isBatchFile(name)) << name;
  for (const char* name : {"a.exe", "bat", "a.batx"}) EXPECT_FALSE(host::detail::isBatchFile(name)) << name;
}

TEST(WinCommandLine, TheSearchTriesTheCurrentDirectoryThenPathWithEachExtension) {
  WinTempDir dir;
  SavedDirectory saved;
  dir.makeDirectory("bin");
  dir.makeDirectory("here");
  dir.write("bin\\tool.bat", "x");
  dir.write("bin\\tool.exe", "x");
  dir.write("bin\\only.cmd", "x");
  dir.write("here\\tool.com", "x");
  dir.write("bin\\dotted.name", "x");
  dir.makeDirectory("bin\\adir.exe");
  std::string path = dir.file("missing") + ";" + dir.file("bin");
  using host::detail::findProgram;
  // The name with the extension as PATHEXT writes it (the file system
  // ignores letter case).
  EXPECT_EQ(findProgram("tool", path.c_str(), ".EXE;.BAT"), dir.file("bin") + "\\tool.EXE");
  EXPECT_EQ(findProgram("tool", path.c_str(), ".bat;.exe"), dir.file("bin") + "\\tool.bat");
  EXPECT_EQ(findProgram("only", path.c_str(), nullptr), dir.file("bin") + "\\only.cmd");
  EXPECT_EQ(findProgram("dotted.name", path.c_str(), nullptr), dir.file("bin") + "\\dotted.name");
  EXPECT_EQ(findProgram("adir", path.c_str(), nullptr), "") << "a directory is no program";
  EXPECT_EQ(findProgram("nowhere", path.c_str(), nullptr), "");
  EXPECT_EQ(findProgram(dir.file("here\\tool"), path.c_str(), nullptr), dir.file("here\\tool") + ".com");
  host::selectDrive(dir.path()[0]);
  ASSERT_TRUE(SetCurrentDirectoryW(dir.wide("here").c_str()));
  EXPECT_EQ(findProgram("tool", path.c_str(), nullptr), "tool.com") << "the current directory first";
}

}  // namespace
