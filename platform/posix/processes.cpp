// Child programs are started with posix_spawn, so starting one costs the
// same however large the shell has grown, and waited for to the end.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/command_line.h"
#include "platform/posix/direct_start.h"
#include "platform/posix/internal.h"

extern char** environ;

namespace host {

namespace {

// One word of a direct start: separators to "/", a leading "C:" dropped
// (also behind the opening double quote of a quoted word).
std::string hostWord(const std::string& word) {
  std::string out(word);
  size_t drive = (!out.empty() && out[0] == '"') ? 1 : 0;
  if (detail::driveBeforeSeparator(out.c_str() + drive)) out.erase(drive, 2);
  detail::toHostSeparators(out);
  return out;
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The terminal's stop keys (SIGTSTP, and SIGTTIN or SIGTTOU for a job
// that touched the terminal) stop every process of the child's group, the
// programs an interpreter started as well as the interpreter: all of them
// are continued, or the interpreter would wait for a stopped program. A
// stop sent to the child alone (SIGSTOP) is answered for the child alone,
// so a SIGCONT never reaches processes of the group that were not stopped
// with it, where it would cancel a stop pending for them (a debugger's or
// a leak checker's attach, say).
void continueJob(pid_t child, int stopSignal) {
  bool jobStop = stopSignal == SIGTSTP || stopSignal == SIGTTIN || stopSignal == SIGTTOU;
  pid_t group = jobStop ? getpgid(child) : 0;
  if (group <= 0 || killpg(group, SIGCONT) != 0) kill(child, SIGCONT);
}

// Waits to the end; a child stopped by the terminal's stop key is
// continued with its whole job, since the shell has no way to resume it
// later. False when the wait failed; else `status` is the wait status.
bool waitFor(pid_t child, detail::ProgramSignals& signals, int& status) {
  signals.started(child);
  while (true) {
    pid_t done = waitpid(child, &status, WUNTRACED);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (WIFSTOPPED(status)) {
      signals.stopped(WSTOPSIG(status));
      continueJob(child, WSTOPSIG(status));
      continue;
    }
    return true;
  }
}

// The child gets the default handling of every signal and no blocked ones,
// whatever the shell itself ignores. `program` is a path, or a name searched
// along PATH when `searchPath` is set. Returns the exit code (128 + N for a
// program killed by signal N), or -1 with `spawnError` set when nothing
// started.
int spawnAndWait(const std::string& program, const std::vector<std::string>& words,
                 bool searchPath, char* const* environment, int& spawnError) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  spawnError = posix_spawnattr_init(&attributes);
  if (spawnError != 0) return -1;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  detail::NormalTerminalMode normalMode;
  detail::ProgramSignals signals;
  spawnError = searchPath
      ? posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv.data(), environment)
      : posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environment);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  if (spawnError != 0 || !waitFor(child, signals, status)) return -1;
  normalMode.programEnded(status);
  signals.ended(status);
  return exitCodeOf(status);
}

int spawnAndWait(const std::vector<std::string>& words) {
  int spawnError = 0;
  return spawnAndWait(words[0], words, true, environ, spawnError);
}

// Runs a command line as the interpreter would, without it: true with the
// result in `result` when the program started.
bool runWithoutInterpreter(const std::vector<detail::CommandWord>& line, int& result) {
  std::vector<std::string> words;
  std::string program;
  if (!detail::plainCommandWords(line, words) ||
      !detail::findProgram(words[0], std::getenv("PATH"), program))
    return false;
  std::vector<std::string> environment = detail::programEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  int spawnError = 0;
  result = spawnAndWait(program, words, false, envp.data(), spawnError);
  return spawnError == 0;
}

}  // namespace

std::string hostCommandLine(const char* dosLine) {
  return detail::interpreterLine(detail::readCommandWords(dosLine));
}

int runInterpreter(const char* dosLine) {
  const char* comspec = getEnv("COMSPEC");
  std::vector<detail::CommandWord> words = detail::readCommandWords(dosLine);
  // A program that cannot be started this way (missing, not executable, a
  // script without "#!") is left to the interpreter, so its message and
  // status stay the interpreter's.
  int result = 0;
  if (comspec == nullptr && runWithoutInterpreter(words, result)) return result;
  std::string program = comspec != nullptr ? hostWord(comspec) : std::string("/bin/sh");
  return spawnAndWait({program, "-c", detail::interpreterLine(words)});
}

int runDirect(const std::vector<std::string>& words) {
  if (words.empty()) return -1;
  std::vector<std::string> hostWords;
  for (const std::string& word : words) hostWords.push_back(hostWord(word));
  return spawnAndWait(hostWords);
}

}  // namespace host
