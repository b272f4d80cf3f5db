// Child programs are started with CreateProcessW, one or the stages of a
// pipeline together, and waited for to the end. The command interpreter
// gets the DOS command line with its own quoting rules, as on DOS;
// cmd.exe gets it so that it acts on nothing the line holds (see
// cmdCommandLine).
#include <io.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// The programs of one start: the program and every program it starts in
// turn (the one of cmd.exe's line, say). Ctrl-C may end an interpreter
// while its program runs on (wine's cmd.exe ends at once; a program that
// ignores Ctrl-C outlives any interpreter): after Ctrl-C the shell waits
// until no program of the job is left on its console, so that its prompt
// is never drawn into a program's output nor do the two share the keys.
// A program on a console of its own (cmd.exe's `start`) is not waited
// for, nor one that broke away from the job.
class ProgramJob {
 public:
  ProgramJob() : job_(CreateJobObjectW(nullptr, nullptr)) {
    if (job_ == nullptr) return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  ~ProgramJob() {
    if (job_ != nullptr) CloseHandle(job_);
  }
  ProgramJob(const ProgramJob&) = delete;
  ProgramJob& operator=(const ProgramJob&) = delete;

  // A process started suspended joins the job before it can start any.
  // Where it cannot (an older system, whose jobs do not nest), it runs
  // without one.
  void take(HANDLE process) {
    if (job_ != nullptr && !AssignProcessToJobObject(job_, process)) {
      CloseHandle(job_);
      job_ = nullptr;
    }
  }

  // Once the program started ended: a program of the job still on the
  // console after an interrupt is waited for. The interrupt's record may
  // come a moment after the interpreter ended (the console runs the
  // handler on a thread of its own), so it is waited for a little when
  // the console is still held.
  void waitAfterInterrupt() const {
    if (job_ == nullptr || !holdsTheConsole()) return;
    for (DWORD waited = 0; !interruptPending() && waited < InterruptGraceMs; waited += PollMs) Sleep(PollMs);
    while (interruptPending() && holdsTheConsole() && !endRequested()) Sleep(PollMs);
  }

 private:
  static const DWORD PollMs = 20;
  static const DWORD InterruptGraceMs = 300;
  static const int MostProcesses = 1024;

  // A process of the job is attached to the shell's console.
  bool holdsTheConsole() const {
    std::vector<DWORD> attached(MostProcesses);
    DWORD count = GetConsoleProcessList(attached.data(), MostProcesses);
    if (count == 0 || count > static_cast<DWORD>(MostProcesses)) return false;
    std::vector<ULONG_PTR> ids(MostProcesses + 2);
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(ids.data());
    list->NumberOfAssignedProcesses = MostProcesses;
    if (!QueryInformationJobObject(job_, JobObjectBasicProcessIdList, list,
                                   static_cast<DWORD>(ids.size() * sizeof(ULONG_PTR)), nullptr))
      return false;
    for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
      for (DWORD j = 0; j < count; ++j)
        if (list->ProcessIdList[i] == attached[j]) return true;
    return false;
  }

  HANDLE job_;
};

// Starts `application` (a path, or null to let the system take the first
// word of the line) with the command line `line` and the standard handles
// as they are now, in `job`: its process handle, or null with errno set
// when nothing started.
HANDLE spawn(const std::string* application, const std::string& line, ProgramJob& job) {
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
                      nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
    detail::setErrnoFromLastError();
    return nullptr;
  }
  job.take(process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Standard output and error of the C library, and what is held for the
// console, come out first.
struct FlushedStreams {
  FlushedStreams() {
    detail::flushConsoleOutput();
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

// The programs of one run, started one after another into one job and
// waited for together, with the console in its normal mode while they
// run. They all share the console, so its Ctrl-C reaches every one.
struct ProgramGroup::Running {
  FlushedStreams flushed;
  detail::NormalConsoleMode normalMode;
  detail::ProgramSignals signals;
  ProgramJob job;
  std::vector<HANDLE> processes;
  bool waited = false;
  int last = -1;

  ~Running() { waitAll(); }

  int start(const std::string* application, const std::string& line) {
    HANDLE process = spawn(application, line, job);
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
    for (HANDLE process : processes) WaitForSingleObject(process, INFINITE);
    job.waitAfterInterrupt();
    // The programs share the console and may have changed its code page.
    detail::followConsoleCodePage();
    for (size_t i = 0; i < processes.size(); ++i) {
      DWORD code = 0;
      bool known = GetExitCodeProcess(processes[i], &code) != 0;
      CloseHandle(processes[i]);
      if (i + 1 == processes.size()) last = known ? exitCodeOf(code) : -1;
      if (!known) continue;
      normalMode.programEnded(code);
      signals.ended(code);
    }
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

// The console has no job control: nothing stops, nothing is left running.
int ProgramGroup::takeStoppedJob() { return 0; }

int ProgramGroup::runInBackground() { return 0; }

bool startJobControl() { return false; }

bool jobControl() { return false; }

int continueInForeground(int) { return -1; }

int continueInBackground(int) { return -1; }

JobState jobState(int, std::string& ended) {
  ended = "Done";
  return JobState::Ended;
}

int jobProcess(int) { return 0; }

void hangUpJobs(bool) {}

// No job to set work aside for: it runs as any other.
bool canRunAside() { return false; }

int runAside(AsideWork& work, int& job) {
  job = 0;
  work.comingIn();
  int result = work.run();
  work.goingOut();
  return result;
}

bool jobRunsInShell(int) { return false; }

bool canTakeUpAside() { return false; }

AsideHeld::AsideHeld() : held(nullptr) {}

AsideHeld::~AsideHeld() {}

FILE* streamOnPipe(int writeHandle) { return streamOnHandle(writeHandle, "w"); }

bool backgroundWithoutStart() { return false; }

int startShellCopy(bool& inCopy) {
  inCopy = false;
  return -1;
}

void endShellCopy(int status) {
  std::fflush(nullptr);
  std::_Exit(status & 0xFF);
}

bool currentDirectoryProgramsRunByName() { return true; }

bool startsAsProgram(const char* dosPath) {
  // Without a directory part findProgram looks in the current directory
  // alone: no PATH is handed to it.
  return !detail::findProgram(toHostPath(dosPath), nullptr, getEnv("PATHEXT")).empty();
}

}  // namespace host
