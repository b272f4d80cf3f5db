// Child programs are started with vfork and exec, one or the stages of a
// pipeline together, and waited for to the end.
#include <signal.h>
#include <stdio_ext.h>
#include <string.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/posix/command_line.h"
#include "platform/posix/direct_start.h"
#include "platform/posix/internal.h"
#include "platform/posix/process_group.h"
#include "platform/posix/program_run.h"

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

using detail::ChildStart;
using detail::ProgramRun;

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
// is looked for afresh next time. `environment` was just taken from
// programEnvironment, so PATH is read from what it checked.
bool startWithoutInterpreter(ProgramRun& run, const char* dosLine, char* const* environment) {
  // Kept from start to start with their room, so that a start costs no
  // allocation; no start begins while another is being made.
  static std::vector<std::string> words;
  static ChildStart start{{std::string()}, {}, nullptr};
  if (!detail::plainLineWords(dosLine, words) ||
      !detail::findProgramAlong(words[0], detail::pathSetting(), start.files[0]))
    return false;
  start.argv.clear();
  for (const std::string& word : words) start.argv.push_back(const_cast<char*>(word.c_str()));
  start.argv.push_back(nullptr);
  start.environment = environment;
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

namespace detail {

namespace {

// The terminal's stop keys, and a background job's touch of the terminal.
bool isJobStop(int stopSignal) {
  return stopSignal == SIGTSTP || stopSignal == SIGTTIN || stopSignal == SIGTTOU;
}

}  // namespace

namespace {

// The block of one object of type T, kept from its release for the next
// allocation: a script's program lines start one run after another, and
// each would cost an allocation and its release.
template <typename T>
class KeptBlock {
 public:
  static void* take(size_t size) {
    if (size != sizeof(T) || kept_ == nullptr) return ::operator new(size);
    return std::exchange(kept_, nullptr);
  }
  static void give(void* block, size_t size) {
    if (size == sizeof(T) && kept_ == nullptr)
      kept_ = block;
    else
      ::operator delete(block);
  }

 private:
  static inline void* kept_ = nullptr;
};

}  // namespace

// Standard output and error of the C library come out first.
ProgramRun::Watch::Watch() : flushed(), normalMode(), signals() {}

void* ProgramRun::Watch::operator new(size_t size) { return KeptBlock<Watch>::take(size); }

void ProgramRun::Watch::operator delete(void* block, size_t size) { KeptBlock<Watch>::give(block, size); }

ProgramRun::Watch::Flushed::Flushed() {
  // A stream with nothing waiting in it is left alone.
  if (__fpending(stdout) > 0) std::fflush(stdout);
  if (__fpending(stderr) > 0) std::fflush(stderr);
}

namespace {

// Runs of programs in the shell's group that have not ended (those on the
// right of a built-in's pipe): while one lasts, what the built-in runs
// shares the terminal's keys with them and is no job.
int shellGroupRuns = 0;
// Those of them whose programs read a pipe a built-in feeds.
int watchedRuns = 0;

// A program of the shell's group stopped by the terminal's stop keys is
// continued at once: the shell may be blocked writing into its pipe (a
// built-in feeding it) and never get to the wait that would continue it.
// Looked at every tenth of a second while such programs run; only stop
// reports are taken, so every end stays for the wait.
void continueStoppedInShellGroup(int, siginfo_t*, void*) {
  int savedErrno = errno;
  for (int tries = 0; tries < 16; ++tries) {
    siginfo_t info {};
    if (waitid(P_PGID, getpgrp(), &info, WSTOPPED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) break;
    int stopSignal = info.si_status;
    if (stopSignal != SIGTSTP && stopSignal != SIGTTIN && stopSignal != SIGTTOU) break;
    kill(info.si_pid, SIGCONT);
    siginfo_t taken {};
    waitid(P_PID, info.si_pid, &taken, WSTOPPED | WNOHANG);
  }
  errno = savedErrno;
}

struct sigaction alarmBefore {};

void watchShellGroup(bool on) {
  struct itimerval every {};
  if (on) {
    sigaction(SIGALRM, nullptr, &alarmBefore);
    detail::catchSignal(SIGALRM, continueStoppedInShellGroup);
    every.it_interval.tv_usec = 100000;
    every.it_value.tv_usec = 100000;
  }
  setitimer(ITIMER_REAL, &every, nullptr);
  if (!on) detail::setSignalHandling(SIGALRM, alarmBefore);
}

bool ownGroup(Grouping grouping, AsideRole role) {
  if (role != AsideRole::None) return true;
  if (!ownGroupsAllowed()) return false;
  if (grouping == Grouping::Alone) return jobControl() && shellGroupRuns == 0;
  return grouping != Grouping::Shell;
}

}  // namespace

namespace {

// The room of the last run's list of children, for the next run: a
// script's program lines run one after another.
template <typename List>
List& spareList() {
  static List spare;
  return spare;
}

}  // namespace

// The job of work run aside takes the terminal only once the work writes
// or waits: until then the shell may read the lines of a loop's body.
ProgramRun::ProgramRun(Grouping grouping)
    : aside_(asidePlaceOf(this, grouping)),
      watch_(new Watch),
      group_(ownGroup(grouping, aside_.role),
             grouping != Grouping::Background && aside_.role == AsideRole::None, aside_.group),
      job_(jobControl() && shellGroupRuns == 0),
      inShellGroup_(!group_.own()),
      watched_(inShellGroup_ && grouping == Grouping::Shell) {
  children_.swap(spareList<decltype(children_)>());
  if (inShellGroup_) ++shellGroupRuns;
  if (watched_ && ++watchedRuns == 1) watchShellGroup(true);
}

ProgramRun::~ProgramRun() {
  waitAll();
  leaveShellGroup();
  if (aside_.role == AsideRole::Job) asideJobEnded(this);
  auto& spare = spareList<decltype(children_)>();
  children_.clear();
  if (spare.capacity() < children_.capacity()) spare.swap(children_);
}

// Only a shell blocked in a write into the pipe of a stopped program can
// miss the stop: a run that no built-in feeds is seen stopped by its wait,
// so a program line of a script arms no timer and sets no handler.
void ProgramRun::leaveShellGroup() {
  if (inShellGroup_) --shellGroupRuns;
  if (watched_ && --watchedRuns == 0) watchShellGroup(false);
  inShellGroup_ = watched_ = false;
}

int ProgramRun::start(const ChildStart& start) {
  if (aside_.role == AsideRole::Joined) asideJobHoldsTerminal();
  pid_t child = 0;
  int error = startChild(start, group_, child);
  if (error != 0) return error;
  group_.started(child);
  if (children_.empty())
    watch_->signals.started(group_.signalTarget(child), group_.own() && !group_.holdsTerminal());
  children_.push_back(Child{child, 0, false, false, false});
  return 0;
}

int ProgramRun::waitAll() {
  if (children_.empty() || waited_) return result();
  waited_ = true;
  if (aside_.role == AsideRole::Job) holdForAside();
  const bool held = group_.holdsTerminal();
  reap();
  finishWait(held);
  return stopped_ ? StoppedStatus : result();
}

// Only now that no program of the run holds the terminal: its mode is the
// shell's to put back; a stopped job's own mode is kept for its return.
void ProgramRun::finishWait(bool held) {
  if (stopped_ && group_.terminal() >= 0)
    jobModeKnown_ = tcgetattr(group_.terminal(), &jobMode_) == 0;
  group_.release();
  // Its room is kept for the next run's wait.
  static std::vector<int> statuses;
  statuses.clear();
  for (Child& child : children_) {
    if (!child.ended || child.reported) continue;
    child.reported = true;
    watch_->normalMode.programEnded(child.status);
    statuses.push_back(child.status);
  }
  if (stopped_) watch_->normalMode.programStopped();
  watch_->signals.ended(statuses, held);
  watch_.reset();
  leaveShellGroup();
}

// Any program of the group is waited for, so that one stopped while
// another runs is seen at once.
void ProgramRun::reap() {
  if (!group_.waitsForGroup()) {
    for (Child& child : children_) reapOne(child.pid);
    return;
  }
  reapOne(-group_.leader());
}

// Under job control the stop keys stop the job that holds the terminal;
// otherwise, and for a stop sent to one program (SIGSTOP), the shell
// continues what stopped, since it has no way to resume it later.
bool ProgramRun::stopsJob(int stopSignal) const {
  return job_ && group_.holdsTerminal() && isJobStop(stopSignal);
}

// Waits for `target` (a child, or minus the group) until nothing of it
// is left to wait for, or until the job stopped: every program of it
// that has not ended is stopped.
void ProgramRun::reapOne(pid_t target) {
  while (true) {
    int status = 0;
    pid_t done = waitpid(target, &status, WUNTRACED);
    if (done < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Work run aside waits here again once it is taken up (the group
    // continued).
    if (WIFSTOPPED(status) && aside_.role != AsideRole::None && isJobStop(WSTOPSIG(status)) &&
        setAside())
      continue;
    if (WIFSTOPPED(status) && !ownGroupsAllowed() && isJobStop(WSTOPSIG(status))) {
      stopWithTheJob(target);
      continue;
    }
    if (WIFSTOPPED(status) && !stopsJob(WSTOPSIG(status))) {
      watch_->signals.stopped(WSTOPSIG(status));
      group_.continueAfterStop(done, WSTOPSIG(status));
      continue;
    }
    bool left = note(done, status);
    // Once for the whole job, however many programs the key stopped.
    if (stopped_) {
      watch_->signals.stopped(WSTOPSIG(status));
      return;
    }
    if (target > 0 || !left) return;
  }
}

// A copy of the shell running in the background is its job's group: a
// program of it stopped by the stop keys (or by touching the terminal)
// stops the copy too, so that the shell sees the job stopped. Once it goes
// on, the stops that the same key caused in the other programs are old
// news; ends among them are noted.
void ProgramRun::stopWithTheJob(pid_t target) {
  // By the stop key's own signal, which the shell sees as a job's stop.
  struct sigaction byDefault {}, before {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &before);
  kill(getpid(), SIGTSTP);
  sigaction(SIGTSTP, &before, nullptr);
  int status = 0;
  pid_t done;
  while ((done = waitpid(target, &status, WNOHANG | WUNTRACED)) > 0) {
    if (!WIFSTOPPED(status)) note(done, status);
  }
}

// Notes a wait status of `done`: true while a program has not ended.
// The run is stopped once every program that has not ended is.
bool ProgramRun::note(pid_t done, int status) {
  bool left = false;
  bool allStopped = true;
  for (Child& child : children_) {
    if (child.pid == done) {
      if (WIFSTOPPED(status)) child.stopped = true;
      else if (WIFCONTINUED(status)) child.stopped = false;
      else child.ended = true;
      child.status = WIFSTOPPED(status) || WIFCONTINUED(status) ? child.status : status;
    }
    left = left || !child.ended;
    allStopped = allStopped && (child.ended || child.stopped);
  }
  stopped_ = left && allStopped;
  return left;
}

int ProgramRun::result() const {
  if (children_.empty() || !children_.back().ended) return -1;
  return exitCodeOf(children_.back().status);
}

int ProgramRun::continueInForeground() {
  watch_.reset(new Watch);
  for (Child& child : children_) child.stopped = false;
  group_.holdAgain(jobModeKnown_ ? &jobMode_ : nullptr);
  watch_->signals.started(-group_.leader(), !group_.holdsTerminal());
  stopped_ = false;
  waited_ = false;
  group_.continueAll();
  return waitAll();
}

void ProgramRun::continueInBackground() {
  for (Child& child : children_) child.stopped = false;
  stopped_ = false;
  group_.continueAll();
}

void ProgramRun::adopt(pid_t child) {
  group_.started(child);
  children_.push_back(Child{child, 0, false, false, false});
}

void ProgramRun::leaveRunning() {
  waited_ = true;
  group_.release();
  watch_.reset();
}

bool ProgramRun::look() {
  bool left = false;
  for (Child& child : children_) {
    if (child.ended) continue;
    int status = 0;
    pid_t done;
    while ((done = waitpid(child.pid, &status, WNOHANG | WUNTRACED | WCONTINUED)) < 0 && errno == EINTR) {
    }
    if (done == child.pid) note(done, status);
    else if (done < 0) child.ended = true;  // reaped elsewhere: gone
    left = left || !child.ended;
  }
  if (!left) stopped_ = false;
  return !left;
}

std::string ProgramRun::endText() const {
  if (children_.empty()) return "Done";
  int status = children_.back().status;
  if (WIFSIGNALED(status)) {
    const char* description = strsignal(WTERMSIG(status));
    return description != nullptr ? description : "Signal " + std::to_string(WTERMSIG(status));
  }
  int code = exitCodeOf(status);
  return code == 0 ? "Done" : "Exit " + std::to_string(code);
}

void ProgramRun::hangUp() {
  if (group_.leader() <= 0) return;
  killpg(group_.leader(), SIGHUP);
  if (stopped_ || aside_.role == AsideRole::Job) killpg(group_.leader(), SIGCONT);
}

void ProgramRun::holdForAside() {
  if (group_.holdsTerminal() || group_.leader() <= 0) return;
  group_.holdAgain(nullptr);
  siginfo_t info {};
  if (waitid(P_PGID, group_.leader(), &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0 &&
      (info.si_status == SIGTTIN || info.si_status == SIGTTOU))
    group_.continueAll();
}

bool ProgramRun::keysStopped() const {
  if (group_.leader() <= 0) return false;
  siginfo_t info {};
  if (waitid(P_PGID, group_.leader(), &info, WSTOPPED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
    return false;
  return isJobStop(info.si_status);
}

void ProgramRun::stopForAside() {
  if (group_.terminal() >= 0) jobModeKnown_ = tcgetattr(group_.terminal(), &jobMode_) == 0;
  const bool held = group_.holdsTerminal();
  group_.release();
  if (watch_ == nullptr) return;
  if (held) watch_->normalMode.programStopped();
  watch_->signals.stopped(SIGTSTP);
}

void ProgramRun::continueForAside() {
  group_.holdAgain(jobModeKnown_ ? &jobMode_ : nullptr);
  group_.continueAll();
}

}  // namespace detail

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
  static void* operator new(size_t size) { return detail::KeptBlock<Running>::take(size); }
  static void operator delete(void* block, size_t size) { detail::KeptBlock<Running>::give(block, size); }
};

ProgramGroup::ProgramGroup(Grouping grouping) : running_(new Running(grouping)) {}

ProgramGroup::~ProgramGroup() { delete running_; }

int ProgramGroup::startInterpreter(const char* dosLine) {
  if (running_ == nullptr) return -1;
  // COMSPEC as the environment holds it now, without a search of its own.
  char* const* environment = detail::programEnvironment();
  const char* comspec = detail::interpreterSetting();
  if (comspec == nullptr && startWithoutInterpreter(*running_, dosLine, environment)) return 0;
  std::string program = comspec != nullptr ? hostWord(comspec) : std::string("/bin/sh");
  const std::string line = detail::interpreterLine(detail::readCommandWords(dosLine));
  return startedOrError(startSearched(*running_, {program, "-c", line}));
}

int ProgramGroup::startDirect(const std::vector<std::string>& words) {
  if (words.empty() || running_ == nullptr) return -1;
  std::vector<std::string> hostWords;
  for (const std::string& word : words) hostWords.push_back(hostWord(word));
  return startedOrError(startSearched(*running_, hostWords));
}

int ProgramGroup::wait() { return running_ != nullptr ? running_->waitAll() : -1; }

int ProgramGroup::takeStoppedJob() {
  if (running_ == nullptr || !running_->stopped()) return 0;
  std::unique_ptr<ProgramRun> job(running_);
  running_ = nullptr;
  return detail::adoptJob(std::move(job));
}

int ProgramGroup::runInBackground() {
  if (running_ == nullptr || !running_->started()) return 0;
  running_->leaveRunning();
  std::unique_ptr<ProgramRun> job(running_);
  running_ = nullptr;
  return detail::adoptJob(std::move(job));
}

bool currentDirectoryProgramsRunByName() { return false; }

}  // namespace host
