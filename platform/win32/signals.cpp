// Ctrl-C, Ctrl-Break and the closing of the console window. The system
// calls the handler on a thread of its own; child programs start with the
// default handling, since a handler is never inherited (the shell never
// sets the inherited "ignore Ctrl-C" flag, and clears it at start).
#include <signal.h>

#include <atomic>

#include "platform/win32/internal.h"

namespace host {

namespace {

// SIG_DFL, SIG_IGN or a handler of the shell.
std::atomic<InterruptHandler> interruptHandling{SIG_DFL};
std::atomic<bool> hangupIgnored{false};

HANDLE hangup = nullptr;

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: {
      InterruptHandler handler = interruptHandling.load();
      if (handler == SIG_IGN) return TRUE;
      if (handler != SIG_DFL) {
        handler(SIGINT);
        return TRUE;
      }
      // The default ends the shell: the console's modes go back first.
      detail::restoreConsole();
      return FALSE;
    }
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (!hangupIgnored.load()) {
        detail::restoreConsole();
        return FALSE;
      }
      // The input ends; the shell's own thread saves the history and ends
      // the process, which ends this thread too.
      SetEvent(hangup);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace detail {

void installControlHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  hangup = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A parent may have made this process ignore Ctrl-C; the children must
  // not inherit that.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onControl, TRUE);
}

HANDLE hangupEvent() { return hangup; }

}  // namespace detail

void ignoreInterrupt() { interruptHandling.store(SIG_IGN); }

void defaultInterrupt() { interruptHandling.store(SIG_DFL); }

InterruptHandler catchInterrupt(InterruptHandler handler) { return interruptHandling.exchange(handler); }

void ignoreHangup() { hangupIgnored.store(true); }

}  // namespace host
