// Running programs on the Windows host.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

// Runs `line` with standard output in the file `out` of `dir`.
int runInto(const WinTempDir& dir, const char* line) {
  int saved = host::duplicateHandle(1);
  int file = host::openFile(dir.file("out").c_str(), host::OpenMode::Write);
  host::forceHandle(file, 1);
  host::closeHandle(file);
  int result = host::runInterpreter(line);
  host::forceHandle(saved, 1);
  host::closeHandle(saved);
  return result;
}

TEST(WinProcesses, TheInterpreterRunsTheLineAsItIsAndGivesItsExitCode) {
  WinTempDir dir;
  SavedVariable comspec(L"COMSPEC");
  SetEnvironmentVariableW(L"COMSPEC", nullptr);
  EXPECT_EQ(runInto(dir, "exit 3"), 3);
  EXPECT_EQ(runInto(dir, "echo \"a b\"   c"), 0);
  EXPECT_EQ(dir.read("out"), "\"a b\"   c\r\n");
  // The line begins and ends with a quote: it still reaches cmd.exe whole.
  dir.write("say.bat", "@echo [%~1] [%~2]\r\n");
  EXPECT_EQ(runInto(dir, ("\"" + dir.file("say.bat") + "\" \"one\" \"two\"").c_str()), 0);
  EXPECT_EQ(dir.read("out"), "[one] [two]\r\n");
}

TEST(WinProcesses, CommandLinesLongerThanCmdTakesDoNotStart) {
  std::string line = "rem " + std::string(9000, 'x');
  EXPECT_EQ(host::runInterpreter(line.c_str()), -1);
}

TEST(WinProcesses, ADirectStartRunsProgramsAndBatchFiles) {
  WinTempDir dir;
  dir.write("code.bat", "@exit /b 4\r\n");
  EXPECT_EQ(host::runDirect({dir.file("code.bat")}), 4);
  EXPECT_EQ(host::runDirect({"cmd.exe", "/c", "exit", "6"}), 6);
  EXPECT_EQ(host::runDirect({"zyx-no-such-program"}), -1);
  EXPECT_EQ(host::runDirect({}), -1);
}

}  // namespace
