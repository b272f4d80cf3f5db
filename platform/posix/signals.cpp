// The shell's own signals: Ctrl-C and Ctrl-\ as an interrupt flag, SIGHUP
// and SIGTERM as a request to end; and what the shell does about them while
// it waits for a program. Children always start with the default handling
// (see processes.cpp): the shell keeps which signals it changed, so that a
// child resets just those.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix/internal.h"

namespace host {

namespace {

// Set by the handlers; everything else only reads or clears them.
volatile sig_atomic_t interruptFlag = 0;
volatile sig_atomic_t interruptTyped = 0;  // it came from the terminal's keys
volatile sig_atomic_t interruptShown = 0;  // reported, or its line ended
volatile sig_atomic_t endSignal = 0;       // SIGHUP or SIGTERM came
// The programs the shell waits for as kill takes them (a program, or minus
// its group), 0 when none: the end signals reach them, and the interrupts
// too while `passInterrupts` is set.
volatile sig_atomic_t runningProgram = 0;
volatile sig_atomic_t passInterrupts = 0;
// A one-shot shell (-c, -e, -f) ends by its signals; an interrupt that came
// while a program ran waits for the program's end.
bool oneShot = false;
volatile sig_atomic_t oneShotInterrupt = 0;

bool watchingInterrupts = false;
// The standard handles that were terminals when the end signals were
// first watched, and whether one of them has hung up since.
bool standardTerminal[3] = {false, false, false};
bool terminalGone = false;
// The shell's own standard output when it is a pipe or a socket, whose
// reader may go away: its device and inode.
bool outputIsPipe = false;
dev_t outputDevice = 0;
ino_t outputInode = 0;
// How often endRequested looks at the terminals without a failed write.
const unsigned LookEvery = 64;
unsigned callsSinceLook = 0;

void noteInterrupt(int signalNumber, siginfo_t* info, void*) {
  if (passInterrupts && runningProgram != 0) {
    int savedErrno = errno;
    kill(runningProgram, signalNumber);
    errno = savedErrno;
  }
  interruptFlag = 1;
  // The terminal's driver sends the signals of its keys as the kernel.
  interruptTyped = info != nullptr && info->si_code == SI_KERNEL;
  interruptShown = 0;
}

void noteEnd(int signalNumber, siginfo_t*, void*) {
  int savedErrno = errno;  // for the code the signal interrupted
  endSignal = signalNumber;
  if (runningProgram != 0) kill(runningProgram, signalNumber);
  errno = savedErrno;
}

// Ends a one-shot shell by `signalNumber` as though it had the default
// handling, its temporary files removed first. Safe in a handler.
void endBySignal(int signalNumber) {
  detail::removeTemporaryFiles();
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);  // a signal whose default does not end a process
}

void endOneShot(int signalNumber, siginfo_t*, void*) {
  if (runningProgram != 0) kill(runningProgram, signalNumber);
  endBySignal(signalNumber);
}

// The terminal's key reaches a running program as well: it decides.
void interruptOneShot(int signalNumber, siginfo_t*, void*) {
  if (runningProgram == 0) endBySignal(signalNumber);
  oneShotInterrupt = 1;
}

// The signals whose handling may differ from the default, and the same
// as a list once asked for.
bool handlingChanged[NSIG] = {};
bool handlingRead = false;
std::vector<int> changedList;
bool changedListCurrent = false;

void setHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  detail::setSignalHandling(signalNumber, action);
}

void setDefault(int signalNumber) { setHandler(signalNumber, SIG_DFL); }

bool isDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// The handling of every signal, as the shell has it now.
void readHandling() {
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    struct sigaction now {};
    if (sigaction(signalNumber, nullptr, &now) == 0 && !isDefault(now))
      handlingChanged[signalNumber] = true;
  }
  handlingRead = true;
}

// A standard stream that failed to write because its terminal hung up.
bool writeHungUp(FILE* stream) {
  if (!ferror_unlocked(stream)) return false;
  struct termios mode;
  return tcgetattr(fileno(stream), &mode) != 0 && errno == EIO;
}

void noteOwnOutput() {
  struct stat st;
  outputIsPipe = fstat(1, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  outputDevice = st.st_dev;
  outputInode = st.st_ino;
}

// A write to the shell's own standard output failed because its reader
// went away (EPIPE, which the shell gets instead of SIGPIPE). Standard
// output pointed elsewhere (a pipe that a built-in feeds) is not looked
// at: a reader that goes away there only ends that built-in.
bool ownOutputLostItsReader() {
  if (!outputIsPipe || !ferror_unlocked(stdout)) return false;
  struct stat st;
  if (fstat(1, &st) != 0 || st.st_dev != outputDevice || st.st_ino != outputInode) return false;
  struct pollfd look = {1, POLLOUT, 0};
  return poll(&look, 1, 0) == 1 && (look.revents & POLLERR) != 0;
}

// A terminal reports a hang-up as such; a pipe at its end, which also
// does, is not looked at.
bool aTerminalHungUp() {
  for (int handle = 0; handle < 3; ++handle) {
    if (!standardTerminal[handle]) continue;
    struct pollfd look = {handle, 0, 0};
    if (poll(&look, 1, 0) == 1 && (look.revents & POLLHUP) != 0) return true;
  }
  return false;
}

}  // namespace

bool watchInterrupts(bool on) {
  bool before = watchingInterrupts;
  watchingInterrupts = on;
  for (int signalNumber : {SIGINT, SIGQUIT}) {
    if (on)
      detail::catchSignal(signalNumber, noteInterrupt);
    else if (signalNumber == SIGINT && oneShot)
      detail::catchSignal(signalNumber, interruptOneShot);  // as endOneShotBySignals left it
    else
      setDefault(signalNumber);
  }
  return before;
}

bool interruptPending() { return interruptFlag != 0; }

void clearInterrupt() {
  interruptFlag = 0;
  interruptTyped = 0;
  interruptShown = 0;
}

const char* interruptReport() {
  if (!interruptFlag || interruptShown) return "";
  interruptShown = 1;
  return interruptTyped && detail::terminalEchoesControls() ? "\n" : "^C\n";
}

namespace {

int quietPipes = 0;
struct sigaction pipeHandlingBefore {};

}  // namespace

QuietBrokenPipes::QuietBrokenPipes() {
  if (quietPipes++ > 0) return;
  sigaction(SIGPIPE, nullptr, &pipeHandlingBefore);
  detail::ignoreSignal(SIGPIPE);
}

QuietBrokenPipes::~QuietBrokenPipes() {
  if (--quietPipes == 0) detail::setSignalHandling(SIGPIPE, pipeHandlingBefore);
}

void watchEndSignals() {
  for (int handle = 0; handle < 3; ++handle) standardTerminal[handle] = isatty(handle) != 0;
  noteOwnOutput();
  detail::catchSignal(SIGHUP, noteEnd, false);
  detail::catchSignal(SIGTERM, noteEnd, false);
  // A reader that goes away is seen from the failed write.
  detail::ignoreSignal(SIGPIPE);
}

void endOneShotBySignals() {
  oneShot = true;
  detail::catchSignal(SIGHUP, endOneShot);
  detail::catchSignal(SIGTERM, endOneShot);
  detail::catchSignal(SIGINT, interruptOneShot);
}

// A shell that runs as a job of another gets no SIGHUP when the window
// closes (its parent would send one on): it learns of the hang-up from a
// write that fails, or, now and then, from the terminal itself.
bool endRequested() {
  if (endSignal != 0 || terminalGone) return true;
  if (writeHungUp(stdout) || writeHungUp(stderr) || ownOutputLostItsReader()) terminalGone = true;
  if (++callsSinceLook >= LookEvery) {
    callsSinceLook = 0;
    if (aTerminalHungUp()) terminalGone = true;
  }
  return terminalGone;
}

namespace detail {

void setSignalHandling(int signalNumber, const struct sigaction& action) {
  if (signalNumber <= 0 || signalNumber >= NSIG || sigaction(signalNumber, &action, nullptr) != 0)
    return;
  handlingChanged[signalNumber] = !isDefault(action);
  changedListCurrent = false;
}

void catchSignal(int signalNumber, SignalHandler handler, bool restart) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  // A write to the terminal cut short would lose output.
  action.sa_flags = SA_SIGINFO | (restart ? SA_RESTART : 0);
  setSignalHandling(signalNumber, action);
}

void ignoreSignal(int signalNumber) { setHandler(signalNumber, SIG_IGN); }

const std::vector<int>& signalsToReset() {
  if (!handlingRead) {
    readHandling();
    changedListCurrent = false;
  }
  if (!changedListCurrent) {
    changedList.clear();
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
      if (handlingChanged[signalNumber]) changedList.push_back(signalNumber);
    changedListCurrent = true;
  }
  return changedList;
}

std::string deathReport(int waitStatus) {
  if (!WIFSIGNALED(waitStatus)) return "";
  int signalNumber = WTERMSIG(waitStatus);
  if (signalNumber == SIGINT || signalNumber == SIGPIPE) return "";
  const char* description = strsignal(signalNumber);
  std::string report = description != nullptr ? description : "Signal " + std::to_string(signalNumber);
  if (WCOREDUMP(waitStatus)) report += " (core dumped)";
  return report + "\n";
}

PassedSignals takePassedSignals() {
  PassedSignals passed;
  passed.target = runningProgram;
  passed.interrupts = passInterrupts != 0;
  runningProgram = 0;
  passInterrupts = 0;
  return passed;
}

void putPassedSignals(const PassedSignals& passed) {
  runningProgram = passed.target;
  passInterrupts = passed.interrupts;
}

ProgramSignals::ProgramSignals()
    : interruptBefore_(interruptFlag != 0), outerProgram_(runningProgram), outerPasses_(passInterrupts != 0) {}

ProgramSignals::~ProgramSignals() { handBack(); }

void ProgramSignals::handBack() {
  runningProgram = outerProgram_;
  passInterrupts = outerPasses_;
}

void ProgramSignals::started(pid_t target, bool passOn) {
  runningProgram = target;
  passInterrupts = passOn;
  // An end signal that came before the program was known.
  if (endSignal != 0) kill(target, endSignal);
}

void ProgramSignals::stopped(int signalNumber) {
  if (signalNumber == SIGTSTP) endEchoedLine();
}

namespace {

bool diedOfKey(int waitStatus) {
  return WIFSIGNALED(waitStatus) && (WTERMSIG(waitStatus) == SIGINT || WTERMSIG(waitStatus) == SIGQUIT);
}

}  // namespace

void ProgramSignals::ended(const std::vector<int>& waitStatuses, bool heldTerminal) {
  handBack();
  if (oneShot && oneShotInterrupt) {
    oneShotInterrupt = 0;
    for (int status : waitStatuses)
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) endBySignal(SIGINT);
  }
  int key = 0;
  for (int status : waitStatuses)
    if (key == 0 && diedOfKey(status)) key = WTERMSIG(status);
  bool killedByKey = key != 0;
  // The group that held the terminal got its keys alone: the shell acts
  // as though the key had reached it too, and one that does not watch
  // the keys ends by it, as it would have.
  if (killedByKey && heldTerminal && !watchingInterrupts) raise(key);
  if (killedByKey && heldTerminal && !interruptFlag) {
    interruptFlag = 1;
    interruptTyped = 1;
    interruptShown = 0;
  }
  // The key reached the program and the shell alike: when the program
  // dealt with it, it is not the shell's.
  if (!killedByKey && !interruptBefore_) clearInterrupt();
  if (killedByKey && interruptFlag && interruptTyped && !interruptShown && endEchoedLine())
    interruptShown = 1;
  for (int status : waitStatuses) {
    std::string report = deathReport(status);
    if (report.empty()) continue;
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace detail

}  // namespace host
