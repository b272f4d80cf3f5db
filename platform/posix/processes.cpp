// Child programs are started with vfork and exec, one or the stages of a
// pipeline together, and waited for to the end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/command_line.h"
#include "platform/posix/direct_start.h"
#include "platform/posix/internal.h"
#include "platform/posix/process_group.h"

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
                            const detail::ProcessGroup& group, volatile int& execError) {
  group.enterInChild();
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
int startChild(const ChildStart& start, const detail::ProcessGroup& group, pid_t& child) {
  const std::vector<int>& resetSignals = detail::signalsToReset();
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  volatile int execError = 0;
  const pid_t started = vfork();
  if (started == 0) execChild(start, resetSignals, group, execError);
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

// One run of programs that run together (one, or the stages of a
// pipeline), with the terminal in its normal mode and the shell's signals
// watched while it lasts; a start that fails may be followed by another
// (the interpreter's) within the same run.
class ProgramRun {
 public:
  explicit ProgramRun(Grouping grouping) : group_(grouping == Grouping::Own) {}
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun() { waitAll(); }

  // 0 when the program started, else the error of its start.
  int start(const ChildStart& start) {
    pid_t child = 0;
    int error = startChild(start, group_, child);
    if (error != 0) return error;
    group_.started(child);
    if (children_.empty())
      signals_.started(group_.signalTarget(child), group_.own() && !group_.holdsTerminal());
    children_.push_back(Child{child, 0, false});
    return 0;
  }

  // Waits for every program started: the exit code of the last one (128
  // + N for a program killed by signal N), or -1 when none started.
  int waitAll() {
    if (children_.empty() || waited_) return result();
    waited_ = true;
    const bool held = group_.holdsTerminal();
    reap();
    // Only now that no program of the run holds the terminal: its mode
    // is the shell's to put back.
    group_.release();
    std::vector<int> statuses;
    for (const Child& child : children_) {
      if (!child.ended) continue;
      normalMode_.programEnded(child.status);
      statuses.push_back(child.status);
    }
    signals_.ended(statuses, held);
    return result();
  }

 private:
  struct Child {
    pid_t pid;
    int status;
    bool ended;
  };

  // A program stopped by the terminal's stop key is continued with its
  // whole job, since the shell has no way to resume it later. Any program
  // of the group is waited for, so that one stopped while another runs is
  // seen at once.
  void reap() {
    if (!group_.waitsForGroup()) {
      for (Child& child : children_) reapOne(child.pid);
      return;
    }
    reapOne(-group_.leader());
  }

  // Waits for `target` (a child, or minus the group) until nothing of it
  // is left to wait for.
  void reapOne(pid_t target) {
    while (true) {
      int status = 0;
      pid_t done = waitpid(target, &status, WUNTRACED);
      if (done < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (WIFSTOPPED(status)) {
        signals_.stopped(WSTOPSIG(status));
        group_.continueAfterStop(done, WSTOPSIG(status));
        continue;
      }
      bool left = false;
      for (Child& child : children_) {
        if (child.pid == done) {
          child.status = status;
          child.ended = true;
        }
        left = left || !child.ended;
      }
      if (target > 0 || !left) return;
    }
  }

  int result() const {
    if (children_.empty() || !children_.back().ended) return -1;
    return exitCodeOf(children_.back().status);
  }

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
  // After the terminal mode: the terminal is the shell's again before its
  // mode is put back.
  detail::ProcessGroup group_;
  std::vector<Child> children_;
  bool waited_ = false;
};

// words[0] searched along the host PATH as execvp searches it: 0, or the
// error of the start.
int startSearched(ProgramRun& run, const std::vector<std::string>& words) {
  const char* path = std::getenv("PATH");
  ChildStart start{words[0].empty() ? std::vector<std::string>()
                                    : detail::filesAlong(words[0], path ? path : "/bin:/usr/bin"),
                   argumentVector(words), environ};
  return run.start(start);
}

// Starts a command line as the interpreter would, without it: true when
// the program started. A program that cannot be started this way
// (missing, not executable, a script without "#!") is left to the
// interpreter, so that its message and status stay the interpreter's, and
// is looked for afresh next time.
bool startWithoutInterpreter(ProgramRun& run, const char* dosLine) {
  std::vector<std::string> words;
  std::string program;
  if (!detail::plainLineWords(dosLine, words) || !detail::findProgramOnPath(words[0], program))
    return false;
  ChildStart start{{program}, argumentVector(words), detail::programEnvironment()};
  if (run.start(start) == 0) return true;
  detail::forgetProgram(words[0]);
  return false;
}

// 0 when started; else -1 with errno telling why.
int startedOrError(int error) {
  if (error == 0) return 0;
  errno = error;
  return -1;
}

}  // namespace

int runInterpreter(const char* dosLine) {
  ProgramGroup run(Grouping::Shell);
  return run.startInterpreter(dosLine) == 0 ? run.wait() : -1;
}

const char* defaultEditor() { return "vi"; }

int runDirect(const std::vector<std::string>& words) {
  ProgramGroup run(Grouping::Shell);
  return run.startDirect(words) == 0 ? run.wait() : -1;
}

struct ProgramGroup::Running : ProgramRun {
  explicit Running(Grouping grouping) : ProgramRun(grouping) {}
};

ProgramGroup::ProgramGroup(Grouping grouping) : running_(new Running(grouping)) {}

ProgramGroup::~ProgramGroup() { delete running_; }

int ProgramGroup::startInterpreter(const char* dosLine) {
  const char* comspec = getEnv("COMSPEC");
  if (comspec == nullptr && startWithoutInterpreter(*running_, dosLine)) return 0;
  std::string program = comspec != nullptr ? hostWord(comspec) : std::string("/bin/sh");
  const std::string line = detail::interpreterLine(detail::readCommandWords(dosLine));
  return startedOrError(startSearched(*running_, {program, "-c", line}));
}

int ProgramGroup::startDirect(const std::vector<std::string>& words) {
  if (words.empty()) return -1;
  std::vector<std::string> hostWords;
  for (const std::string& word : words) hostWords.push_back(hostWord(word));
  return startedOrError(startSearched(*running_, hostWords));
}

int ProgramGroup::wait() { return running_->waitAll(); }

bool currentDirectoryProgramsRunByName() { return false; }

}  // namespace host
