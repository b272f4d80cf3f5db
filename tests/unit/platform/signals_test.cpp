#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/host.h"
#include "platform/posix/internal.h"

namespace {

void *handlerOf(int signalNumber) {
  struct sigaction now {};
  sigaction(signalNumber, nullptr, &now);
  return reinterpret_cast<void*>(now.sa_handler);
}

// Ctrl-C and Ctrl-\ set the flag instead of ending the shell, and are
// reported once; unwatched they have their default effect again.
TEST(Signals, WatchedInterruptsSetTheFlag) {
  EXPECT_FALSE(host::watchInterrupts(true));
  for (int signalNumber : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    EXPECT_FALSE(host::interruptPending());
    EXPECT_STREQ(host::interruptReport(), "");
    raise(signalNumber);
    EXPECT_TRUE(host::interruptPending());
    // Not from the terminal's keys: nothing showed "^C" yet.
    EXPECT_STREQ(host::interruptReport(), "^C\n");
    EXPECT_STREQ(host::interruptReport(), "");
    EXPECT_TRUE(host::interruptPending());
    host::clearInterrupt();
  }
  EXPECT_TRUE(host::watchInterrupts(false));
  EXPECT_EQ(handlerOf(SIGINT), reinterpret_cast<void*>(SIG_DFL));
  EXPECT_EQ(handlerOf(SIGQUIT), reinterpret_cast<void*>(SIG_DFL));
}

// The key reaches the program and the shell alike: it stops the shell's
// work only when it ended the program; a program that dealt with it lets
// the work go on. A program killed by SIGINT that the shell never saw
// stops nothing, and an interrupt from before the program stays.
TEST(Signals, AnInterruptStaysOnlyWhenItEndedTheProgram) {
  struct Case {
    const char* line;
    bool interruptBefore;
    bool pending;
  };
  const Case cases[] = {
      {"sh -c 'kill -INT $PPID; kill -INT $$'", false, true},
      {"sh -c 'kill -QUIT $PPID; kill -QUIT $$'", false, true},
      {"sh -c 'kill -INT $PPID; exit 3'", false, false},
      {"sh -c 'kill -INT $$'", false, false},
      {"sh -c 'exit 0'", true, true},
  };
  host::watchInterrupts(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.interruptBefore) raise(SIGINT);
    host::runInterpreter(c.line);
    EXPECT_EQ(host::interruptPending(), c.pending);
    host::clearInterrupt();
  }
  host::watchInterrupts(false);
}

TEST(Signals, AKilledProgramIsReportedButForSigintAndSigpipe) {
  struct Case {
    int status;
    const char* report;
  };
  const Case cases[] = {
      {W_EXITCODE(0, SIGKILL), "Killed\n"},
      {W_EXITCODE(0, SIGSEGV) | WCOREFLAG, "Segmentation fault (core dumped)\n"},
      {W_EXITCODE(0, SIGXFSZ), "File size limit exceeded\n"},
      {W_EXITCODE(0, SIGINT), ""},
      {W_EXITCODE(0, SIGPIPE), ""},
      {W_EXITCODE(3, 0), ""},
      {W_EXITCODE(128 + SIGKILL, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(host::detail::deathReport(c.status), c.report) << c.status;
}

// Runs `body` in a child process, which it ends with its result; true when
// that was 0. The end signals' handling cannot be undone, so it is tried
// where it does not outlive the test.
template <typename Body>
bool inChild(Body body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// SIGTERM while a program runs reaches the program too (else the shell
// would wait for it), and the shell is then to end.
TEST(Signals, AnEndSignalReachesTheRunningProgram) {
  EXPECT_TRUE(inChild([] {
    host::watchEndSignals();
    if (host::endRequested()) return 1;
    int result = host::runInterpreter("sh -c 'kill -TERM $PPID; exec sleep 30'");
    return result == 128 + SIGTERM && host::endRequested() ? 0 : 2;
  }));
}

// Waiting for a key of a pipe that brings none, SIGTERM ends the input.
TEST(Signals, AnEndSignalEndsTheWaitForAKey) {
  int keys[2], ready[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(keys[1]);
    dup2(keys[0], 0);
    host::watchEndSignals();
    ssize_t sent = write(ready[1], "r", 1);
    (void)sent;
    _exit(host::readConsoleKey() == -1 && host::endRequested() ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  usleep(50000);
  kill(child, SIGTERM);
  int status = -1;
  for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (!WIFEXITED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int end : {keys[0], keys[1], ready[0], ready[1]}) close(end);
}

}  // namespace
