// Child programs are started with vfork and exec, and waited for to the
// end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/command_line.h"
#include "platform/posix/direct_start.h"
#include "platform/posix/internal.h"

extern char** environ;

namespace host {

namespace {

// One word of a direct start: separators to "/", a leading "C:" dropped
// (also behind the opening double quote of a quoted word).
std::string hostWord(const std::string& word) {
  std::string out(word);
  size_t drive = (!out.empty() && out[0] == '"') ? 1 : 0;
  if (detail::driveBeforeSeparator(out.c_str() + drive)) out.erase(drive, 2);
  detail::toHostSeparators(out);
  return out;
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The terminal's stop keys (SIGTSTP, and SIGTTIN or SIGTTOU for a job
// that touched the terminal) stop every process of the child's group, the
// programs an interpreter started as well as the interpreter: all of them
// are continued, or the interpreter would wait for a stopped program. A
// stop sent to the child alone (SIGSTOP) is answered for the child alone,
// so a SIGCONT never reaches processes of the group that were not stopped
// with it, where it would cancel a stop pending for them (a debugger's or
// a leak checker's attach, say).
void continueJob(pid_t child, int stopSignal) {
  bool jobStop = stopSignal == SIGTSTP || stopSignal == SIGTTIN || stopSignal == SIGTTOU;
  pid_t group = jobStop ? getpgid(child) : 0;
  if (group <= 0 || killpg(group, SIGCONT) != 0) kill(child, SIGCONT);
}

// Waits to the end; a child stopped by the terminal's stop key is
// continued with its whole job, since the shell has no way to resume it
// later. False when the wait failed; else `status` is the wait status.
bool waitFor(pid_t child, detail::ProgramSignals& signals, int& status) {
  signals.started(child);
  while (true) {
    pid_t done = waitpid(child, &status, WUNTRACED);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (WIFSTOPPED(status)) {
      signals.stopped(WSTOPSIG(status));
      continueJob(child, WSTOPSIG(status));
      continue;
    }
    return true;
  }
}

// What a child starts from, made before it exists: between vfork and the
// exec only system calls run.
struct ChildStart {
  std::vector<std::string> files;  // tried in order, as execvp tries PATH
  std::vector<char*> argv;
  char* const* environment;
};

std::vector<char*> argumentVector(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The errors after which execvp goes on to the next directory of PATH.
bool triesNextFile(int error) {
  return error == EACCES || error == ENOENT || error == ESTALE || error == ENOTDIR ||
         error == ENODEV || error == ETIMEDOUT;
}

// In the child, which shares the shell's memory until it execs: every
// signal the shell changed gets its default handling (before the signals
// are let through, so that no handler of the shell runs here), none is
// blocked, and the first file that execs is the program. Otherwise
// `execError` gets the error, EACCES when a file was found but refused,
// as execvp reports it.
[[noreturn]] void execChild(const ChildStart& start, const std::vector<int>& resetSignals,
                            volatile int& execError) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int signalNumber : resetSignals) sigaction(signalNumber, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = ENOENT;
  bool refused = false;
  for (const std::string& file : start.files) {
    execve(file.c_str(), start.argv.data(), start.environment);
    error = errno;
    if (!triesNextFile(error)) break;
    refused = refused || error == EACCES;
  }
  execError = (triesNextFile(error) && refused) ? EACCES : error;
  _exit(127);
}

// Starts the child with vfork, so that a start costs the same however large
// the shell has grown; the shell's signals wait meanwhile. 0 with `child`
// set, or the error of the start (the child that failed is reaped).
int startChild(const ChildStart& start, pid_t& child) {
  const std::vector<int>& resetSignals = detail::signalsToReset();
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  volatile int execError = 0;
  const pid_t started = vfork();
  if (started == 0) execChild(start, resetSignals, execError);
  const int error = started < 0 ? errno : execError;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (started > 0 && error != 0) {
    int status;
    while (waitpid(started, &status, 0) < 0 && errno == EINTR) {
    }
  }
  child = started;
  return error;
}

// One run of a program, with the terminal in its normal mode and the
// shell's signals watched while it lasts; a start that fails may be
// followed by another (the interpreter's) within the same run.
class ProgramRun {
 public:
  // The exit code (128 + N for a program killed by signal N), or -1 with
  // `startError` set when nothing started.
  int wait(const ChildStart& start, int& startError) {
    pid_t child = 0;
    startError = startChild(start, child);
    int status = 0;
    if (startError != 0 || !waitFor(child, signals_, status)) return -1;
    normalMode_.programEnded(status);
    signals_.ended(status);
    return exitCodeOf(status);
  }

 private:
  // Standard output and error of the C library come out first.
  struct FlushedStreams {
    FlushedStreams() {
      std::fflush(stdout);
      std::fflush(stderr);
    }
  };

  FlushedStreams flushed_;
  detail::NormalTerminalMode normalMode_;
  detail::ProgramSignals signals_;
};

// words[0] searched along the host PATH as execvp searches it.
int runSearched(ProgramRun& run, const std::vector<std::string>& words) {
  const char* path = std::getenv("PATH");
  ChildStart start{words[0].empty() ? std::vector<std::string>()
                                    : detail::filesAlong(words[0], path ? path : "/bin:/usr/bin"),
                   argumentVector(words), environ};
  int startError = 0;
  return run.wait(start, startError);
}

// Runs a command line as the interpreter would, without it: true with the
// result in `result` when the program started. A program that cannot be
// started this way (missing, not executable, a script without "#!") is
// left to the interpreter, so that its message and status stay the
// interpreter's, and is looked for afresh next time.
bool runWithoutInterpreter(ProgramRun& run, const std::vector<detail::CommandWord>& line,
                           int& result) {
  std::vector<std::string> words;
  std::string program;
  if (!detail::plainCommandWords(line, words) || !detail::findProgramOnPath(words[0], program))
    return false;
  ChildStart start{{program}, argumentVector(words), detail::programEnvironment()};
  int startError = 0;
  result = run.wait(start, startError);
  if (startError == 0) return true;
  detail::forgetProgram(words[0]);
  return false;
}

}  // namespace

int runInterpreter(const char* dosLine) {
  const char* comspec = getEnv("COMSPEC");
  std::vector<detail::CommandWord> words = detail::readCommandWords(dosLine);
  ProgramRun run;
  int result = 0;
  if (comspec == nullptr && runWithoutInterpreter(run, words, result)) return result;
  std::string program = comspec != nullptr ? hostWord(comspec) : std::string("/bin/sh");
  return runSearched(run, {program, "-c", detail::interpreterLine(words)});
}

const char* defaultEditor() { return "vi"; }

int runDirect(const std::vector<std::string>& words) {
  if (words.empty()) return -1;
  std::vector<std::string> hostWords;
  for (const std::string& word : words) hostWords.push_back(hostWord(word));
  ProgramRun run;
  return runSearched(run, hostWords);
}

bool currentDirectoryProgramsRunByName() { return false; }

}  // namespace host
