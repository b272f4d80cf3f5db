// Running programs on the Windows host.
#include <gtest/gtest.h>
#include <signal.h>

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

// A test program built beside the unit tests, in double quotes.
std::string testProgram(const char* name) {
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, &self[0], MAX_PATH));
  self.resize(self.find_last_of(L'\\') + 1);
  return "\"" + host::detail::narrow(self) + name + "\"";
}

std::string printArgs() { return testProgram("print_args.exe"); }

// Standard error in the file `name` of `dir` while this lives.
class ErrorInto {
 public:
  ErrorInto(const WinTempDir& dir, const char* name) : saved_(host::duplicateHandle(2)) {
    int file = host::openFile(dir.file(name).c_str(), host::OpenMode::Write);
    host::forceHandle(file, 2);
    host::closeHandle(file);
  }
  ~ErrorInto() {
    host::forceHandle(saved_, 2);
    host::closeHandle(saved_);
  }

 private:
  int saved_;
};

// A program that ends with a status of the system counts as killed by the
// matching signal and, but for Ctrl-C, is reported in one line.
TEST(WinProcesses, ProgramsKilledByAnExceptionAreReported) {
  WinTempDir dir;
  SavedVariable comspec(L"COMSPEC");
  SetEnvironmentVariableW(L"COMSPEC", nullptr);
  struct {
    const char* code;
    int result;
    const char* report;
  } const cases[] = {
      {"0xC0000005", 128 + SIGSEGV, "Access violation (exception 0xC0000005)\n"},
      {"0xC00000FD", 128 + SIGSEGV, "Stack overflow (exception 0xC00000FD)\n"},
      {"0xC0000094", 128 + SIGFPE, "Integer division by zero (exception 0xC0000094)\n"},
      {"0xC0000999", 128 + SIGABRT, "Exception 0xC0000999\n"},
      {"0xC000013A", 128 + SIGINT, ""},
      {"3", 3, ""},
  };
  for (const auto& c : cases) {
    std::string line = testProgram("exit_with.exe") + " " + c.code;
    {
      ErrorInto error(dir, "err");
      EXPECT_EQ(host::runDirect({testProgram("exit_with.exe"), c.code}), c.result) << c.code;
    }
    EXPECT_EQ(dir.read("err"), c.report) << c.code;
    {
      // cmd.exe hands the program's status on.
      ErrorInto error(dir, "err");
      EXPECT_EQ(host::runInterpreter(line.c_str()), c.result) << c.code;
    }
    EXPECT_EQ(dir.read("err"), c.report) << c.code;
  }
}

// The line reaches the program whole through cmd.exe: the program
// receives its words as the C library splits them, and nothing that a
// file name or a value put into the line runs.
TEST(WinProcesses, ProgramsReceiveTheLineAndNothingActs) {
  WinTempDir dir;
  SavedDirectory saved;
  SavedVariable comspec(L"COMSPEC");
  SetEnvironmentVariableW(L"COMSPEC", nullptr);
  host::selectDrive(dir.path()[0]);
  ASSERT_TRUE(SetCurrentDirectoryW(dir.wide("").c_str()));
  struct {
    const char* words;
    const char* received;
  } const cases[] = {
      {"a&b c|d e^f (g) h<i>j", "[a&b][c|d][e^f][(g)][h<i>j]"},
      {"x&echo planted>planted1", "[x&echo][planted>planted1]"},
      {"x|echo planted>planted2 && echo planted>planted3", "[x|echo][planted>planted2][&&][echo][planted>planted3]"},
      {")&(echo planted>planted4)", "[)&(echo][planted>planted4)]"},
      {"\"q & r\" \"s|t>planted5\" \"u^v\" \"w)\"x&y", "[q & r][s|t>planted5][u^v][w)x&y]"},
      {"\"open & quote>planted6", "[open & quote>planted6]"},
      // A variable that is not set stays as it is written. (Wine's cmd.exe,
      // which takes carets off before it expands, would expand one that
      // is set, as cmd.exe of Windows does not: see cmdCommandLine.)
      {"%ZYX_UNSET% 50% %% a%b%c %\"d\"", "[%ZYX_UNSET%][50%][%%][a%b%c][%d]"},
      {"!PATH! ^^&", "[!PATH!][^^&]"},
  };
  for (const auto& c : cases) {
    std::string line = printArgs() + " " + c.words;
    EXPECT_EQ(runInto(dir, line.c_str()), 0) << c.words;
    EXPECT_EQ(dir.read("out"), std::string(c.received) + "\r\n") << c.words;
  }
  for (const char* planted : {"planted1", "planted2", "planted3", "planted4", "planted5", "planted6"})
    EXPECT_EQ(GetFileAttributesW(dir.wide(planted).c_str()), INVALID_FILE_ATTRIBUTES) << planted;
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
