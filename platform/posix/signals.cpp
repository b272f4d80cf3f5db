// Ctrl-C handling of the shell itself; children always start with the
// default handling (see processes.cpp).
#include <signal.h>

#include "platform/host.h"

namespace host {

namespace {

void setHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

void setInterrupt(void (*handler)(int)) { setHandler(SIGINT, handler); }

}  // namespace

void ignoreInterrupt() { setInterrupt(SIG_IGN); }

void defaultInterrupt() { setInterrupt(SIG_DFL); }

void catchInterrupt(void (*handler)(int)) { setInterrupt(handler); }

// Reading a hung-up terminal then reports the end of input.
void ignoreHangup() { setHandler(SIGHUP, SIG_IGN); }

}  // namespace host
