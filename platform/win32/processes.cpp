// Child programs are started with CreateProcessW and waited for to the
// end. The command interpreter gets the DOS command line with its own
// quoting rules, as on DOS; cmd.exe gets it so that it acts on nothing the
// line holds (see cmdCommandLine).
#include <io.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>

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

// Runs `application` (a path, or null to let the system take the first
// word of the line) with the command line `line`; the exit code, or -1
// when nothing started.
int spawnAndWait(const std::string* application, const std::string& line) {
  std::fflush(stdout);
  std::fflush(stderr);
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
    return -1;
  }
  PROCESS_INFORMATION process{};
  detail::NormalConsoleMode normalMode;
  detail::ProgramSignals signals;
  if (!CreateProcessW(application != nullptr ? wideApplication.c_str() : nullptr, &commandLine[0], nullptr,
                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    detail::setErrnoFromLastError();
    return -1;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  // The program shares the console and may have changed its code page.
  detail::followConsoleCodePage();
  DWORD code = 0;
  bool known = GetExitCodeProcess(process.hProcess, &code) != 0;
  CloseHandle(process.hProcess);
  if (!known) return -1;
  normalMode.programEnded(code);
  signals.ended(code);
  return exitCodeOf(code);
}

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

// Runs a DOS command line through the interpreter (see interpreterLine).
int runThroughInterpreter(const std::string& dosLine) {
  std::string program = interpreter();
  if (detail::isCmd(program) && detail::widen(detail::cmdCommandLine(dosLine)).size() > LongestCmdLine) {
    errno = E2BIG;
    return -1;
  }
  return spawnAndWait(&program, detail::interpreterLine(program, dosLine));
}

}  // namespace

int runInterpreter(const char* dosLine) { return runThroughInterpreter(dosLine != nullptr ? dosLine : ""); }

const char* defaultEditor() { return "notepad"; }

int runDirect(const std::vector<std::string>& words) {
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
  if (detail::isBatchFile(program)) return runThroughInterpreter(line);
  return spawnAndWait(&program, line);
}

bool currentDirectoryProgramsRunByName() { return true; }

}  // namespace host
