// Ctrl-C handling of the shell itself; children always start with the
// default handling (see processes.cpp).
#include <signal.h>

#include "platform/host.h"

namespace host {

namespace {

void setInterrupt(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void ignoreInterrupt() { setInterrupt(SIG_IGN); }

void defaultInterrupt() { setInterrupt(SIG_DFL); }

void catchInterrupt(void (*handler)(int)) { setInterrupt(handler); }

}  // namespace host
