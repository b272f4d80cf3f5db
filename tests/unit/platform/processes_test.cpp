#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/posix/command_line.h"
#include "platform/posix/internal.h"
#include "tests/unit/platform/fixtures.h"

namespace {

// The line the interpreter gets for a DOS command line.
std::string hostCommandLine(const char* dosLine) {
  return host::detail::interpreterLine(host::detail::readCommandWords(dosLine));
}

struct LineCase {
  const char* dos;
  const char* host;
};

TEST(HostCommandLine, TranslatesSeparatorsAndDropsDriveC) {
  const LineCase cases[] = {
      {"type C:\\a\\b.txt", "type /a/b.txt"},
      {"c:/x", "/x"},
      {"C:\\", "/"},
      {"dir a\\b", "dir a/b"},
      {"echo 'a\\b' c\\d", "echo 'a\\b' c/d"},
      {"echo 'C:\\x'", "echo 'C:\\x'"},
      {"echo x:C:\\y", "echo x:C:/y"},
      {"echo C:x", "echo C:x"},
      {"echo D:\\x", "echo D:/x"},
      {"cat \"C:\\my file\"", "cat '/my file'"},
      {"echo\tC:\\t", "echo /t"},
      {"echo $HOME *.c ?", "echo \\$HOME *.c ?"},
      {"", ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(hostCommandLine(c.dos), c.host) << c.dos;
}

// A double-byte character is one character: a trail byte that the
// interpreter would read as syntax gets the character single-quoted, and
// is never a separator.
TEST(HostCommandLine, DoubleByteCharactersReachTheInterpreterWhole) {
  const LineCase cases[] = {
      {"echo C\x95\\D a\\b", "echo C'\x95\\'D a/b"},
      {"echo \x81|x", "echo '\x81|'x"},
      {"echo \x81`x", "echo '\x81`'x"},
      {"echo \x82\x41 \x82\x9f", "echo \x82\x41 \x82\x9f"},
      {"echo \"\x95\\\" a\\b", "echo '\x95\\' a/b"},
      {"echo \"\x81|\"", "echo '\x81|'"},
      {"echo '\x95\\'", "echo '\x95\\'"},
      {"echo \x95", "echo \x95"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(hostCommandLine(c.dos), c.host) << c.dos;
  // What the program receives is the character as it was written.
  const char* bytesOfZero = "test $(printf %s \"$0\" | od -An -tx1 | tr -d [:space:]) = 43955c44";
  EXPECT_EQ(host::runDirect({"sh", "-c", bytesOfZero, "C\x95\\D"}), 0);
  EXPECT_EQ(host::runInterpreter((std::string("sh -c '") + bytesOfZero + "' C\x95\\D").c_str()), 0);
}

// Runs with COMSPEC set to `value` (or unset), restoring it afterwards.
class ComspecScope {
 public:
  explicit ComspecScope(const char* value) {
    if (value != nullptr)
      setenv("COMSPEC", value, 1);
    else
      unsetenv("COMSPEC");
  }

 private:
  SavedVariables saved_{{"COMSPEC"}};
};

TEST(RunInterpreter, GivesExitCodes) {
  ComspecScope shell(nullptr);
  EXPECT_EQ(host::runInterpreter("true"), 0);
  EXPECT_EQ(host::runInterpreter("exit 3"), 3);
  EXPECT_EQ(host::runInterpreter("exit 255"), 255);
  EXPECT_EQ(host::runInterpreter("sh -c 'kill -9 $$'"), 128 + 9);
  TempDir dir;
  HandleCapture errors(2, dir.file("errors"));
  EXPECT_EQ(host::runInterpreter("no-such-program-zyxsh"), 127);
}

TEST(RunInterpreter, UsesComspecWhenSet) {
  {
    ComspecScope comspec("/bin/false");
    EXPECT_EQ(host::runInterpreter("exit 0"), 1);
    // A new value is the next start's, however it was set.
    setenv("COMSPEC", "/bin/true", 1);
    EXPECT_EQ(host::runInterpreter("exit 5"), 0);
    ASSERT_EQ(host::putEnv("COMSPEC=/bin/false"), 0);
    EXPECT_EQ(host::runInterpreter("exit 0"), 1);
  }
  {
    ComspecScope empty("");
    EXPECT_EQ(host::runInterpreter("exit 4"), 4);
  }
  ComspecScope missing("/no/such/interpreter");
  EXPECT_EQ(host::runInterpreter("true"), -1);
}

TEST(RunInterpreter, CommandLineArrivesInHostForm) {
  TempDir dir;
  dir.write("f", "x");
  std::string line = "test -f C:" + dir.path() + "\\f";
  EXPECT_EQ(host::runInterpreter(line.c_str()), 0);
}

TEST(RunDirect, StartsProgramsAlongThePath) {
  EXPECT_EQ(host::runDirect({"true"}), 0);
  EXPECT_EQ(host::runDirect({"/bin/false"}), 1);
  EXPECT_EQ(host::runDirect({"no-such-program-zyxsh"}), -1);
  EXPECT_EQ(host::runDirect({}), -1);
}

TEST(RunDirect, WordsAreTranslatedAndKeepTheirQuotes) {
  EXPECT_EQ(host::runDirect({"sh", "-c", "test \"$0\" = /x/y", "C:\\x\\y"}), 0);
  EXPECT_EQ(host::runDirect({"sh", "-c", "test \"$0\" = '\"a b\"'", "\"a b\""}), 0);
  EXPECT_EQ(host::runDirect({"sh", "-c", "test \"$0\" = '\"/q\"'", "\"C:\\q\""}), 0);
}

// Nothing of a direct start reaches an interpreter: the words arrive as
// they are, and a file without "#!" is not handed to one.
TEST(RunDirect, NothingReachesAnInterpreter) {
  TempDir dir;
  dir.write("nohashbang", "touch " + dir.file("ran") + "\n");
  chmod(dir.file("nohashbang").c_str(), 0755);
  EXPECT_EQ(host::runDirect({dir.file("nohashbang")}), -1);
  EXPECT_NE(access(dir.file("ran").c_str(), F_OK), 0);
  EXPECT_EQ(host::runDirect({"sh", "-c", "test \"$0\" = '$(x);y*'", "$(x);y*"}), 0);
}

// Puts the handling of signals back as it was when the test started.
class SavedSignalHandling {
 public:
  explicit SavedSignalHandling(std::vector<int> signals) : signals_(std::move(signals)) {
    for (int signalNumber : signals_) {
      struct sigaction now {};
      sigaction(signalNumber, nullptr, &now);
      saved_.push_back(now);
    }
    sigprocmask(SIG_SETMASK, nullptr, &mask_);
  }
  ~SavedSignalHandling() {
    for (size_t i = 0; i < signals_.size(); ++i) host::detail::setSignalHandling(signals_[i], saved_[i]);
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }

 private:
  std::vector<int> signals_;
  std::vector<struct sigaction> saved_;
  sigset_t mask_;
};

// What a program's /proc/self/status says of its blocked, ignored and
// caught signals, as masks in hexadecimal (bit N-1 for signal N). The C
// library's own signals (32 up to SIGRTMIN) are left out: no program may
// change their handling through the library, so a program gets them as the
// shell got them.
std::string signalMasksOfAChild(bool throughInterpreter) {
  TempDir dir;
  ComspecScope shell(throughInterpreter ? "/bin/sh" : nullptr);
  fflush(stdout);
  {
    HandleCapture out(1, dir.file("out"));
    EXPECT_EQ(host::runInterpreter("cat /proc/self/status"), 0);
  }
  uint64_t libraryOwn = 0;
  for (int signalNumber = 32; signalNumber < SIGRTMIN; ++signalNumber)
    libraryOwn |= uint64_t{1} << (signalNumber - 1);
  const std::string status = dir.read("out");
  std::string masks;
  for (const char* name : {"SigBlk:", "SigIgn:", "SigCgt:"}) {
    const size_t at = status.find(std::string("\n") + name);
    if (at == std::string::npos) return status;
    const uint64_t mask = std::strtoull(status.c_str() + at + 1 + std::strlen(name), nullptr, 16);
    char text[40];
    std::snprintf(text, sizeof text, "%s%llx ", name, static_cast<unsigned long long>(mask & ~libraryOwn));
    masks += text;
  }
  return masks;
}

// Whatever the shell catches, ignores or blocks, a program starts with
// the default handling of every signal and none blocked.
TEST(Children, StartWithDefaultSignalsWhateverTheShellChanged) {
  if (access("/proc/self/status", R_OK) != 0) GTEST_SKIP() << "no /proc";
  SavedSignalHandling saved({SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTOU, SIGTTIN, SIGXFSZ, SIGPIPE});
  host::initHost();
  host::watchInterrupts(true);
  host::watchEndSignals();
  host::detail::ignoreSignal(SIGPIPE);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, nullptr);
  const std::string none = "SigBlk:0 SigIgn:0 SigCgt:0 ";
  EXPECT_EQ(signalMasksOfAChild(false), none);
  EXPECT_EQ(signalMasksOfAChild(true), none);
  EXPECT_EQ(host::runInterpreter("sh -c 'kill -INT $$'"), 128 + SIGINT);
  EXPECT_EQ(host::runDirect({"sh", "-c", "kill -TERM $$"}), 128 + SIGTERM);
  host::watchInterrupts(false);
}

// A signal ignored from the start (a shell started so, its parent's
// choice) is among them: the process here ignores SIGINT before it
// starts any program.
TEST(ChildrenDeathTest, StartWithDefaultSignalsWhateverTheShellInherited) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        signal(SIGINT, SIG_IGN);
        std::exit(host::runInterpreter("sh -c 'kill -INT $$'"));
      },
      ::testing::ExitedWithCode(128 + SIGINT), "");
}

TEST(Children, AStoppedChildIsContinued) {
  EXPECT_EQ(host::runInterpreter("sh -c 'kill -STOP $$; exit 5'"), 5);
}

TEST(Children, InheritOnlyTheStandardHandles) {
  TempDir dir;
  int h = host::openFile(dir.file("f").c_str(), host::OpenMode::Write);
  ASSERT_GE(h, 0);
  std::string line = "test ! -e /proc/self/fd/" + std::to_string(h);
  if (access("/proc/self/fd", F_OK) == 0) {
    EXPECT_EQ(host::runInterpreter(line.c_str()), 0);
  }
  host::closeHandle(h);
}

TEST(Children, BufferedOutputComesFirst) {
  TempDir dir;
  fflush(stdout);
  int saved = host::duplicateHandle(1);
  int file = host::openFile(dir.file("out").c_str(), host::OpenMode::Write);
  ASSERT_GE(file, 0);
  host::forceHandle(file, 1);
  host::closeHandle(file);
  printf("a");
  int result = host::runInterpreter("echo b");
  fflush(stdout);
  host::forceHandle(saved, 1);
  host::closeHandle(saved);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dir.read("out"), "ab\n");
}

// ---- Pipelines ------------------------------------------------------------

// Starts each line with standard input and output pointed at the pipes
// between them, as the runner does, and waits for all.
int runTogether(const std::vector<std::string>& lines,
                host::Grouping grouping = host::Grouping::Own) {
  host::ProgramGroup group(grouping);
  int input = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    int savedIn = host::duplicateHandle(0);
    int savedOut = host::duplicateHandle(1);
    if (input >= 0) {
      host::forceHandle(input, 0);
      host::closeHandle(input);
      input = -1;
    }
    int writeEnd = -1;
    if (i + 1 < lines.size()) {
      EXPECT_EQ(host::makePipe(input, writeEnd), 0);
      host::forceHandle(writeEnd, 1);
      host::closeHandle(writeEnd);
    }
    EXPECT_EQ(group.startInterpreter(lines[i].c_str()), 0) << lines[i];
    host::forceHandle(savedIn, 0);
    host::forceHandle(savedOut, 1);
    host::closeHandle(savedIn);
    host::closeHandle(savedOut);
  }
  return group.wait();
}

// Each stage waits for a sign of the other: run one after the other they
// would wait for ever. The result is the last stage's.
TEST(ProgramGroup, StagesRunTogetherAndTheLastOneGivesTheResult) {
  TempDir dir;
  std::string a = dir.file("a"), b = dir.file("b"), out = dir.file("out");
  EXPECT_EQ(runTogether({"sh -c 'echo x; while [ ! -f " + b + " ]; do sleep 0.01; done; exit 7'",
                         "sh -c 'read l; touch " + b + "; echo $l > " + out + "; exit 3'"}),
            3);
  EXPECT_EQ(dir.read("out"), "x\n");
  EXPECT_EQ(runTogether({"exit 9", "cat", "true"}), 0);
}

// The process group of each stage, from /proc (its fifth field).
TEST(ProgramGroup, OwnGroupOrTheShells) {
  if (access("/proc/self/stat", R_OK) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  auto groupInto = [&](const char* name) {
    return "sh -c 'cut -d\" \" -f5 /proc/$$/stat > " + dir.file(name) + "; cat'";
  };
  EXPECT_EQ(runTogether({groupInto("1"), groupInto("2"), groupInto("3")}), 0);
  std::string own = std::to_string(getpgrp()) + "\n";
  EXPECT_NE(dir.read("1"), own);
  EXPECT_EQ(dir.read("1"), dir.read("2"));
  EXPECT_EQ(dir.read("1"), dir.read("3"));
  EXPECT_EQ(runTogether({groupInto("4"), groupInto("5")}, host::Grouping::Shell), 0);
  EXPECT_EQ(dir.read("4"), own);
  EXPECT_EQ(dir.read("5"), own);
  EXPECT_EQ(host::runInterpreter(groupInto("alone").c_str()), 0);
  EXPECT_EQ(dir.read("alone"), own);
}

// Without a terminal for the group, an interrupt that reaches the shell
// is passed on to every stage (the one on the left would run for 30 s),
// and the shell's flag stays set.
TEST(ProgramGroup, AnInterruptOfTheShellReachesEveryStage) {
  SavedSignalHandling saved({SIGINT, SIGQUIT});
  host::watchInterrupts(true);
  host::clearInterrupt();
  pid_t shell = getpid();
  pid_t sender = fork();
  if (sender == 0) {
    usleep(200 * 1000);
    kill(shell, SIGINT);
    _exit(0);
  }
  EXPECT_EQ(runTogether({"sleep 30", "sh -c 'cat; sleep 30'"}), 128 + SIGINT);
  EXPECT_TRUE(host::interruptPending());
  host::clearInterrupt();
  host::watchInterrupts(false);
  waitpid(sender, nullptr, 0);
}

TEST(ProgramGroup, AStartThatFailsLeavesTheOthersRunning) {
  host::ProgramGroup group(host::Grouping::Own);
  EXPECT_EQ(group.startDirect({"no-such-program-zyxsh"}), -1);
  EXPECT_EQ(group.startInterpreter("exit 4"), 0);
  EXPECT_EQ(group.wait(), 4);
  host::ProgramGroup none(host::Grouping::Own);
  EXPECT_EQ(none.wait(), -1);
}

TEST(Pipes, EndsAreNotInheritedAndTellWhenTheReaderWent) {
  int readEnd = -1, writeEnd = -1;
  ASSERT_EQ(host::makePipe(readEnd, writeEnd), 0);
  EXPECT_GE(readEnd, 3);
  EXPECT_GE(writeEnd, 3);
  EXPECT_NE(fcntl(readEnd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_NE(fcntl(writeEnd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_FALSE(host::pipeReaderGone(writeEnd));
  host::closeHandle(readEnd);
  EXPECT_TRUE(host::pipeReaderGone(writeEnd));
  host::closeHandle(writeEnd);
}

}  // namespace
