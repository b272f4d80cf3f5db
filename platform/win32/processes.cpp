// Child programs are started with CreateProcessW, one or the stages of a
// pipeline together, and waited for to the end. The command interpreter gets the DOS command line with its own
// quoting rules, as on DOS; cmd.exe gets it so that it acts on nothing the
// line holds (see cmdCommandLine).
#include <io.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/internal.h"

namespace host {

namespace {

HANDLE standardHandle(int handle) {
  HANDLE system = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
  if (system == INVALID_HANDLE_VALUE) return nullptr;
  // Only the standard handles are inherited.
  SetHandleInformation(system, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return system;
}

// A program ended by an exception or by Ctrl-C leaves a status code of
// the system (0xC0000000 and above), which would read as a negative exit
// code: it counts as a program killed by the signal of that cause.
int exitCodeOf(DWORD code) {
  if (!detail::killedByException(code)) return static_cast<int>(code);
  switch (code) {
    case STATUS_CONTROL_C_EXIT: return 128 + SIGINT;
    case STATUS_ACCESS_VIOLATION: case STATUS_STACK_OVERFLOW: return 128 + SIGSEGV;
    case STATUS_ILLEGAL_INSTRUCTION: case STATUS_PRIVILEGED_INSTRUCTION: return 128 + SIGILL;
    case STATUS_FLOAT_DIVIDE_BY_ZERO: case STATUS_INTEGER_DIVIDE_BY_ZERO: return 128 + SIGFPE;
    default: return 128 + SIGABRT;
  }
}

// Starts `application` (a path, or null to let the system take the first
// word of the line) with the command line `line` and the standard handles
// as they are now: its process handle, or null with errno set when
// nothing started.
HANDLE spawn(const std::string* application, const std::string& line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = standardHandle(0);
  startup.hStdOutput = standardHandle(1);
  startup.hStdError = standardHandle(2);
  std::wstring wideApplication = application != nullptr ? detail::widen(*application) : std::wstring();
  std::wstring commandLine = detail::widen(line);
  // The system's own limit of a command line.
  if (commandLine.size() >= 32767) {
    errno = E2BIG;
    return nullptr;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application != nullptr ? wideApplication.c_str() : nullptr, &commandLine[0], nullptr,
                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    detail::setErrnoFromLastError();
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Standard output and error of the C library come out first.
struct FlushedStreams {
  FlushedStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
  }
};

// COMSPEC, else the cmd.exe of the system directory.
std::string interpreter() {
  if (const char* comspec = getEnv("COMSPEC")) return toHostPath(comspec);
  wchar_t directory[MAX_PATH + 1];
  UINT length = GetSystemDirectoryW(directory, MAX_PATH + 1);
  std::string system = length > 0 && length <= MAX_PATH ? detail::narrow(directory, length) : "C:\\Windows\\System32";
  return system + "\\cmd.exe";
}

// cmd.exe takes lines of 8191 characters at the most; a longer one is a
// program that cannot be started, as on DOS past its 127 bytes.
const size_t LongestCmdLine = 8191;

}  // namespace

// The programs of one run, started one after another and waited for
// together, with the console in its normal mode while they run. They all
// share the console, so its Ctrl-C reaches every one of them.
struct ProgramGroup::Running {
  FlushedStreams flushed;
  detail::NormalConsoleMode normalMode;
  detail::ProgramSignals signals;
  std::vector<HANDLE> processes;
  bool waited = false;
  int last = -1;

  ~Running() { waitAll(); }

  int start(const std::string* application, const std::string& line) {
    HANDLE process = spawn(application, line);
    if (process == nullptr) return -1;
    processes.push_back(process);
    return 0;
  }

  // Runs a DOS command line through the interpreter (see interpreterLine).
  int startThroughInterpreter(const std::string& dosLine) {
    std::string program = interpreter();
    if (detail::isCmd(program) && detail::widen(detail::cmdCommandLine(dosLine)).size() > LongestCmdLine) {
      errno = E2BIG;
      return -1;
    }
    return start(&program, detail::interpreterLine(program, dosLine));
  }

  int waitAll() {
    if (waited || processes.empty()) return last;
    waited = true;
    std::vector<DWORD> codes;
    for (size_t i = 0; i < processes.size(); ++i) {
      WaitForSingleObject(processes[i], INFINITE);
      // The program shares the console and may have changed its code page.
      detail::followConsoleCodePage();
      DWORD code = 0;
      bool known = GetExitCodeProcess(processes[i], &code) != 0;
      CloseHandle(processes[i]);
      if (i + 1 == processes.size()) last = known ? exitCodeOf(code) : -1;
      if (!known) continue;
      normalMode.programEnded(code);
      codes.push_back(code);
    }
    signals.ended(codes);
    return last;
  }
};


int runInterpreter(const char* dosLine) {
  ProgramGroup run(Grouping::Shell);
  return run.startInterpreter(dosLine) == 0 ? run.wait() : -1;
}

const char* defaultEditor() { return "notepad"; }

int runDirect(const std::vector<std::string>& words) {
  ProgramGroup run(Grouping::Shell);
  return run.startDirect(words) == 0 ? run.wait() : -1;
}

ProgramGroup::ProgramGroup(Grouping) : running_(new Running) {}

ProgramGroup::~ProgramGroup() { delete running_; }

int ProgramGroup::startInterpreter(const char* dosLine) {
  return running_->startThroughInterpreter(dosLine != nullptr ? dosLine : "");
}

int ProgramGroup::startDirect(const std::vector<std::string>& words) {
  if (words.empty()) return -1;
  std::string name = words[0];
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  std::string program = detail::findProgram(toHostPath(name.c_str()), getEnv("PATH"), getEnv("PATHEXT"));
  if (program.empty()) {
    errno = ENOENT;
    return -1;
  }
  // The words as the program's command line, their quotes kept: the
  // program splits it itself.
  std::string line = detail::quotedProgram(program);
  for (size_t i = 1; i < words.size(); ++i) line += " " + words[i];
  if (detail::isBatchFile(program)) return running_->startThroughInterpreter(line);
  return running_->start(&program, line);
}

int ProgramGroup::wait() { return running_->waitAll(); }

bool currentDirectoryProgramsRunByName() { return true; }

}  // namespace host
