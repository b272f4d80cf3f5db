// The console's control events: Ctrl-C and Ctrl-Break as the interrupt
// flag, the closing of the window, a log-off and a shut-down as a request
// to end; and what the shell does about them while it waits for a
// program. The system calls the handler on a thread of its own. Child
// programs start with the default handling, since a handler is never
// inherited (the shell never sets the inherited "ignore Ctrl-C" flag, and
// clears it at start).
#include <atomic>
#include <cstdio>

#include "platform/win32/internal.h"

namespace host {

namespace {

std::atomic<bool> watchingInterrupts{false};
std::atomic<bool> interruptFlag{false};
std::atomic<bool> interruptShown{false};  // reported since it came
std::atomic<bool> watchingEnd{false};
std::atomic<bool> endFlag{false};

// Set with endFlag: the wait for a key ends.
HANDLE endEvent = nullptr;

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (detail::ctrlCAsKey()) return TRUE;
      if (watchingInterrupts.load()) {
        interruptShown.store(false);
        interruptFlag.store(true);
        return TRUE;
      }
      // The default ends the shell: the console's modes go back first.
      detail::restoreConsole();
      return FALSE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (!watchingEnd.load()) {
        detail::restoreConsole();
        return FALSE;
      }
      // The shell's own thread ends as at the end of input (history saved)
      // and ends the process, this thread with it. The system ends it in
      // any case a few seconds after the event.
      endFlag.store(true);
      SetEvent(endEvent);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

struct ExceptionName {
  DWORD code;
  const char* description;
};

// The exceptions a program dies of most often, as the system names them.
const ExceptionName ExceptionNames[] = {
    {STATUS_ACCESS_VIOLATION, "Access violation"},
    {STATUS_STACK_OVERFLOW, "Stack overflow"},
    {STATUS_ILLEGAL_INSTRUCTION, "Illegal instruction"},
    {STATUS_PRIVILEGED_INSTRUCTION, "Privileged instruction"},
    {STATUS_INTEGER_DIVIDE_BY_ZERO, "Integer division by zero"},
    {STATUS_FLOAT_DIVIDE_BY_ZERO, "Floating-point division by zero"},
    {STATUS_STACK_BUFFER_OVERRUN, "Stack buffer overrun"},
    {STATUS_HEAP_CORRUPTION, "Heap corruption"},
    {STATUS_BREAKPOINT, "Breakpoint"},
    {STATUS_IN_PAGE_ERROR, "In-page error"},
};

}  // namespace

bool watchInterrupts(bool on) { return watchingInterrupts.exchange(on); }

bool interruptPending() { return interruptFlag.load(); }

void clearInterrupt() {
  interruptFlag.store(false);
  interruptShown.store(false);
}

// The console shows nothing for Ctrl-C: the report always writes "^C".
const char* interruptReport() {
  if (!interruptFlag.load() || interruptShown.exchange(true)) return "";
  return "^C\n";
}

void watchEndSignals() { watchingEnd.store(true); }

// The console's close and Ctrl-C events keep their handling here: the
// signals of this contract are a POSIX host's.
void endOneShotBySignals() {}

bool endRequested() { return endFlag.load(); }

// Windows has no SIGPIPE: a write into a pipe without a reader fails.
QuietBrokenPipes::QuietBrokenPipes() {}

QuietBrokenPipes::~QuietBrokenPipes() {}

namespace detail {

void installControlHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  endEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A parent may have made this process ignore Ctrl-C; the children must
  // not inherit that.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onControl, TRUE);
}

HANDLE endRequestEvent() { return endEvent; }

bool killedByException(DWORD exitCode) { return exitCode >= 0x80000000u; }

std::string deathReport(DWORD exitCode) {
  if (!killedByException(exitCode) || exitCode == STATUS_CONTROL_C_EXIT) return "";
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(exitCode));
  for (const ExceptionName& name : ExceptionNames)
    if (name.code == exitCode) return std::string(name.description) + " (exception " + code + ")\n";
  return std::string("Exception ") + code + "\n";
}

void ProgramSignals::ended(DWORD exitCode) {
  std::string report = deathReport(exitCode);
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace detail

}  // namespace host
