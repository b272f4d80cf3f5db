// Child programs are started with posix_spawn, so starting one costs the
// same however large the shell has grown, and waited for to the end.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/internal.h"

extern char** environ;

namespace host {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "C:" followed by a separator at `text`: the drive is dropped.
bool driveBeforeSeparator(const char* text) {
  return (text[0] == 'C' || text[0] == 'c') && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

// One word of a direct start: separators to "/", a leading "C:" dropped
// (also behind the opening double quote of a quoted word).
std::string hostWord(const std::string& word) {
  std::string out(word);
  size_t drive = (!out.empty() && out[0] == '"') ? 1 : 0;
  if (driveBeforeSeparator(out.c_str() + drive)) out.erase(drive, 2);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits to the end; a child stopped by the terminal's stop key is
// continued, since the shell has no way to resume it later.
int waitFor(pid_t child) {
  while (true) {
    int status = 0;
    pid_t done = waitpid(child, &status, WUNTRACED);
    if (done < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (WIFSTOPPED(status)) {
      kill(child, SIGCONT);
      continue;
    }
    return exitCodeOf(status);
  }
}

// The child gets the default handling of every signal and no blocked ones,
// whatever the shell itself ignores.
int spawnAndWait(const std::vector<std::string>& words) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  int failed = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return failed != 0 ? -1 : waitFor(child);
}

}  // namespace

std::string hostCommandLine(const char* dosLine) {
  std::string out;
  if (dosLine == nullptr) return out;
  bool quoted = false;
  for (const char* p = dosLine; *p != '\0'; ++p) {
    bool wordStart = p == dosLine || isBlank(p[-1]);
    if (*p == '\'') quoted = !quoted;
    if (!quoted && wordStart && *p == '"' && driveBeforeSeparator(p + 1)) {
      out += '"';
      ++p;
      wordStart = true;
    }
    if (!quoted && wordStart && driveBeforeSeparator(p)) p += 2;
    out += (!quoted && *p == '\\') ? '/' : *p;
  }
  return out;
}

int runInterpreter(const char* dosLine) {
  const char* comspec = getEnv("COMSPEC");
  std::string program = comspec != nullptr ? hostWord(comspec) : std::string("/bin/sh");
  return spawnAndWait({program, "-c", hostCommandLine(dosLine)});
}

int runDirect(const std::vector<std::string>& words) {
  if (words.empty()) return -1;
  std::vector<std::string> hostWords;
  for (const std::string& word : words) hostWords.push_back(hostWord(word));
  return spawnAndWait(hostWords);
}

}  // namespace host
