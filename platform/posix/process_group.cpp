#include "platform/posix/process_group.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace host {
namespace detail {

namespace {

// The terminal the shell holds now (it is in the terminal's foreground
// group) on a private handle, or -1: the standard handle it was found on
// may point elsewhere while a stage starts.
int heldTerminal() {
  for (int handle = 0; handle < 3; ++handle) {
    if (isatty(handle) && tcgetpgrp(handle) == getpgrp())
      return fcntl(handle, F_DUPFD_CLOEXEC, 10);
  }
  return -1;
}

bool isJobStop(int stopSignal) {
  return stopSignal == SIGTSTP || stopSignal == SIGTTIN || stopSignal == SIGTTOU;
}

}  // namespace

ProcessGroup::ProcessGroup(bool own, bool takesTerminal, pid_t join)
    : own_(own || join > 0), joined_(join > 0), leader_(join),
      terminal_(own && takesTerminal && join <= 0 ? heldTerminal() : -1) {}

ProcessGroup::~ProcessGroup() { release(); }

void ProcessGroup::release() {
  if (terminal_ < 0) return;
  if (leader_ > 0) giveTerminal(getpgrp());
  close(terminal_);
  terminal_ = -1;
}

// From a background group the terminal is handed over only while SIGTTOU
// is blocked; otherwise the call would stop the shell.
void ProcessGroup::giveTerminal(pid_t group) const {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(terminal_, group);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void ProcessGroup::holdAgain(const struct termios* mode) {
  if (!own_ || joined_ || leader_ <= 0 || terminal_ >= 0) return;
  terminal_ = heldTerminal();
  if (terminal_ < 0) return;
  if (mode != nullptr) tcsetattr(terminal_, TCSADRAIN, mode);
  giveTerminal(leader_);
}

void ProcessGroup::continueAll() const {
  if (leader_ <= 0) return;
  if (!own_ || killpg(leader_, SIGCONT) != 0) kill(leader_, SIGCONT);
}

void ProcessGroup::enterInChild() const {
  if (!own_) return;
  setpgid(0, leader_);
  // Before the program runs, so that its first read of the terminal is
  // its own; SIGTTOU is blocked here, as every signal is.
  if (leader_ == 0 && terminal_ >= 0) tcsetpgrp(terminal_, getpgrp());
}

void ProcessGroup::started(pid_t child) {
  if (!own_ || leader_ > 0) return;
  leader_ = child;
  if (terminal_ >= 0) giveTerminal(leader_);
}

pid_t ProcessGroup::signalTarget(pid_t child) const { return waitsForGroup() ? -leader_ : child; }

// The terminal's stop keys (SIGTSTP, and SIGTTIN or SIGTTOU for a job
// that touched the terminal) stop every process of the child's group, the
// programs an interpreter started as well as the interpreter: all of them
// are continued, or the interpreter would wait for a stopped program. A
// stop sent to the child alone (SIGSTOP) is answered for the child alone,
// so a SIGCONT never reaches processes of the group that were not stopped
// with it, where it would cancel a stop pending for them (a debugger's or
// a leak checker's attach, say).
void ProcessGroup::continueAfterStop(pid_t child, int stopSignal) const {
  pid_t group = !isJobStop(stopSignal) ? 0 : waitsForGroup() ? leader_ : getpgid(child);
  if (group <= 0 || killpg(group, SIGCONT) != 0) kill(child, SIGCONT);
}

}  // namespace detail
}  // namespace host
