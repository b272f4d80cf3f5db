// Command lines for cmd.exe and the direct start's program search.
#include "platform/win32/command_line.h"

#include <gtest/gtest.h>

#include "tests/common/text_encoding.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

using host::detail::interpreterLine;

TEST(WinCommandLine, CmdGetsTheLineInOnePairOfQuotesItTakesOff) {
  struct {
    const char* interpreter;
    const char* line;
    const char* expected;
  } const cases[] = {
      {"C:\\windows\\system32\\cmd.exe", "echo hi", "C:\\windows\\system32\\cmd.exe /v:off /s /c \"echo hi\""},
      // Without /s cmd.exe would take the first and the last quote itself.
      {"cmd.exe", "\"C:\\my tools\\x.exe\" \"a b\"", "cmd.exe /v:off /s /c \"\"C:\\my tools\\x.exe\" \"a b\"\""},
      {"C:\\Program Files\\CMD.EXE", "dir", "\"C:\\Program Files\\CMD.EXE\" /v:off /s /c \"dir\""},
      {"C:\\tools\\cmd", "ver a&b", "C:\\tools\\cmd /v:off /s /c \"ver a^&b\""},
      // Another interpreter gets "/c" and the line as DOS gives it.
      {"C:\\dos\\command.com", "echo \"x\" a&b", "C:\\dos\\command.com /c echo \"x\" a&b"},
      {"C:\\my shell\\sh.exe", "ls", "\"C:\\my shell\\sh.exe\" /c ls"},
  };
  for (const auto& c : cases) EXPECT_EQ(interpreterLine(c.interpreter, c.line), c.expected) << c.line;
}

// What cmd.exe reads; WinProcesses.ProgramsReceiveTheLineAndNothingActs
// runs such lines.
TEST(WinCommandLine, CmdGetsACaretBeforeWhatItWouldActOnOutsideQuotes) {
  struct {
    const char* dos;
    const char* cmd;
  } const cases[] = {
      {"prog a&b c|d <e> f^g (h)", "prog a^&b c^|d ^<e^> f^^g ^(h^)"},
      {"prog x&&y || z", "prog x^&^&y ^|^| z"},
      // A double-quoted span is cmd.exe's quoted span too: nothing inside
      // acts, so nothing is added; one left open runs to the end.
      {"prog \"a&b|c^\" d&e \"f)", "prog \"a&b|c^\" d^&e \"f)"},
      {"\"C:\\a&b\\prog.exe\" x", "\"C:\\a&b\\prog.exe\" x"},
      {"C:\\a&b\\prog.exe x", "C:\\a^&b\\prog.exe x"},
      // No variable name begins after a "%": a caret stands before the next
      // character, unless it has one of its own, or is a blank or a quote.
      {"prog %PATH% 50% %%", "prog %^PATH% 50% %^%"},
      {"prog %&x %\"y\" %", "prog %^&x %\"y\" %"},
      {"prog \"%PATH%\"", "prog \"%PATH%\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::detail::cmdCommandLine(c.dos), c.cmd) << c.dos;
}

TEST(WinCommandLine, TrailBytesOfDoubleByteCharactersGetNoCaret) {
  TextEncodingScope shiftJis(TextEncoding::ShiftJis);
  // "\x83\x7C" and "\x83\x5E" end in the bytes of "|" and "^".
  EXPECT_EQ(host::detail::cmdCommandLine("prog \x83\x7C\x83\x5E|"), "prog \x83\x7C\x83\x5E^|");
  EXPECT_EQ(host::detail::cmdCommandLine("prog %\x83\x7C"), "prog %^\x83\x7C");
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
