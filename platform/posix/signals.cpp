// Ctrl-C handling of the shell itself; children always start with the
// default handling (see processes.cpp).
#include <signal.h>

#include "platform/host.h"

namespace host {

namespace {

// The handler in force before.
InterruptHandler setHandler(int signalNumber, InterruptHandler handler) {
  struct sigaction action {}, before {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A write to the terminal cut short by Ctrl-C would lose output.
  action.sa_flags = handler == SIG_IGN || handler == SIG_DFL ? 0 : SA_RESTART;
  if (sigaction(signalNumber, &action, &before) != 0) return SIG_DFL;
  return before.sa_handler;
}

InterruptHandler setInterrupt(InterruptHandler handler) { return setHandler(SIGINT, handler); }

}  // namespace

// The terminal's quit key (Ctrl-\) interrupts as Ctrl-C does: a program it
// ends must not take the shell with it.
void ignoreInterrupt() {
  setInterrupt(SIG_IGN);
  setHandler(SIGQUIT, SIG_IGN);
}

void defaultInterrupt() {
  setInterrupt(SIG_DFL);
  setHandler(SIGQUIT, SIG_DFL);
}

InterruptHandler catchInterrupt(InterruptHandler handler) { return setInterrupt(handler); }

// Reading a hung-up terminal then reports the end of input.
void ignoreHangup() { setHandler(SIGHUP, SIG_IGN); }

}  // namespace host
