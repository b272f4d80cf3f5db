// A fresh directory tree per case (work/, home/, tmp/), the controlled
// environment and the start of the binary inside it. Shared by the script
// runner and the terminal driver.
#pragma once

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "case_file.h"
#include "target_host.h"

namespace cases {

// A second user with no account, for what a case's setup plants as
// someone else's (chown @OTHER@ ...): nothing outside the sandbox is its.
const uid_t OtherUser = 61002;

inline std::string dosForm(const std::string& hostPath) {
  std::string out = "C:";
  for (char c : hostPath) out += c == '/' ? '\\' : c;
  return out;
}

inline std::string absolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// Absolute, links kept: the binary keeps the name it was given.
inline std::string fromCurrentDirectory(const std::string& path) {
  char cwd[PATH_MAX];
  if (path.empty() || path[0] == '/' || !getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

inline std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// Removes a tree even when a case made parts of it unreadable.
inline void removeTree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (!S_ISDIR(info.st_mode)) {
    unlink(path.c_str());
    return;
  }
  chmod(path.c_str(), 0700);
  for (const std::string& name : listDirectory(path)) removeTree(path + "/" + name);
  rmdir(path.c_str());
}

inline void makeParents(const std::string& root, const std::string& relative) {
  for (size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1))
    mkdir((root + "/" + relative.substr(0, slash)).c_str(), 0777);
}

class Sandbox {
 public:
  explicit Sandbox(const std::string& binary) : binary_(fromCurrentDirectory(binary)) {}

  // Throws CaseError when the directories cannot be made.
  void create() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zyxsh-case-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw CaseError("cannot create a sandbox: " + std::string(strerror(errno)));
    root_ = absolutePath(buffer.data());
    for (const char* dir : {"/work", "/home", "/tmp"})
      if (mkdir((root_ + dir).c_str(), 0777) != 0) throw CaseError("cannot create " + root_ + dir);
  }

  void remove() { removeTree(root_); }

  const std::string& root() const { return root_; }
  std::string work() const { return root_ + "/work"; }
  std::string home() const { return root_ + "/home"; }
  std::string temp() const { return root_ + "/tmp"; }
  const std::string& binary() const { return binary_; }

  // The placeholders as the shell under test names the paths.
  std::string substitute(std::string text) const { return substituteFor(TargetHost::current(), text); }
  // The same with this machine's paths, for the setup commands.
  std::string substituteForSetup(std::string text) const { return substituteFor(TargetHost::machine(), text); }

  // The binary and the words of an args section, placeholders replaced
  // after splitting so that a path never splits.
  std::vector<std::string> arguments(const Section* args) const {
    std::vector<std::string> argv = {binary_};
    if (args)
      for (const std::string& word : splitShellWords(singleLine(*args), args->line))
        argv.push_back(substitute(word));
    return argv;
  }

  // The base environment (plus `extra`), then the NAME=value lines of an
  // env section ("NAME=" alone unsets).
  // `forSetup`: for the setup commands, which run on this machine.
  std::vector<std::string> environment(const Section* envSection,
                                       const std::vector<std::string>& extra = {},
                                       bool forSetup = false) const {
    const TargetHost& host = forSetup ? TargetHost::machine() : TargetHost::current();
    std::vector<std::string> env = host.baseEnvironment(home(), temp());
    env.insert(env.end(), extra.begin(), extra.end());
    if (!envSection) return env;
    std::string text = substituteFor(host, envSection->content);
    int line = envSection->line;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string entry = text.substr(pos, end - pos);
      pos = end + 1;
      ++line;
      if (trim(entry).empty()) continue;
      size_t equals = entry.find('=');
      if (equals == 0 || equals == std::string::npos)
        throw CaseError(atLine(line, "env needs NAME=value: '" + entry + "'"));
      setVariable(env, entry.substr(0, equals + 1), entry.substr(equals + 1));
    }
    return env;
  }

  // A fixture under work/, parent directories made as needed.
  void writeFixture(const Section& section) const {
    const std::string& path = section.arg;
    if (path.empty() || path[0] == '/')
      throw CaseError(atLine(section.line, "a file section needs a path relative to work/"));
    makeParents(work(), path);
    std::string full = work() + "/" + path;
    int fd = open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) throw CaseError(atLine(section.line, "cannot create " + full));
    const std::string& data = section.content;
    bool written = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    close(fd);
    if (!written) throw CaseError(atLine(section.line, "cannot write " + full));
  }

 private:
  std::string substituteFor(const TargetHost& host, std::string text) const {
    replaceAll(text, "@DOSWORK@", host.dosPath(work()));
    replaceAll(text, "@DOSHOME@", host.dosPath(home()));
    replaceAll(text, "@DOSTEMP@", host.dosPath(temp()));
    replaceAll(text, "@WORK@", host.hostPath(work()));
    replaceAll(text, "@HOME@", host.hostPath(home()));
    replaceAll(text, "@TEMP@", host.hostPath(temp()));
    replaceAll(text, "@ZYXSH@", host.hostPath(binary_));
    replaceAll(text, "@OTHER@", std::to_string(OtherUser));
    // The directory of the test programs built with the binary, where the
    // test run names one (the Windows build's: print_args, console_resize).
    if (const char* testPrograms = std::getenv("ZYXSH_CASE_TESTBIN"))
      replaceAll(text, "@TESTBIN@", host.hostPath(testPrograms));
    return text;
  }

  static void setVariable(std::vector<std::string>& env, const std::string& prefix,
                          const std::string& value) {
    for (size_t i = 0; i < env.size(); ++i) {
      if (env[i].compare(0, prefix.size(), prefix) != 0) continue;
      env.erase(env.begin() + i);
      break;
    }
    if (!value.empty()) env.push_back(prefix + value);
  }

  std::string binary_;
  std::string root_;
};

// The user the shell runs as (a `user` section, when the runner is root);
// uid -1 keeps the runner's own. `argv0`, when not empty, is the name the
// shell is started by.
struct RunAs {
  uid_t uid = static_cast<uid_t>(-1);
  gid_t gid = static_cast<gid_t>(-1);
  std::string argv0;
};

// In the child: drops to the user, when one is named.
inline void becomeUser(const RunAs& user) {
  if (user.uid == static_cast<uid_t>(-1)) return;
  if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(126);
}

// A `user` section naming an account: run as root, the runner gives the
// user HOME and TEMP and lets anyone write in work/ (a scratch tree that
// someone else may have filled: the setup's files stay root's); run as
// anyone else, the shell runs as that user, who is unprivileged already.
inline RunAs userOfCase(const Section* section, const Sandbox& box) {
  RunAs user;
  if (section == nullptr || geteuid() != 0) return user;
  std::string name = section->content.substr(0, section->content.find('\n'));
  const passwd* entry = getpwnam(name.c_str());
  if (entry == nullptr) throw CaseError(atLine(section->line, "no user '" + name + "'"));
  user.uid = entry->pw_uid;
  user.gid = entry->pw_gid;
  bool ready = chmod(box.root().c_str(), 0755) == 0 && chmod(box.work().c_str(), 0777) == 0;
  for (const std::string& own : {box.home(), box.temp()})
    ready = ready && chown(own.c_str(), user.uid, user.gid) == 0;
  if (!ready) throw CaseError("cannot prepare the sandbox for user " + name);
  return user;
}

// A setup that ends with this code skips the case: it needs what the
// machine cannot give (root's powers to plant another user's files).
const int SetupSkips = 77;

// In the child after fork: default signal handling, an empty signal mask,
// the sandbox directory, then the program argv[0]. A non-empty `argv0` is
// the name the program is given instead of its path (a login shell's
// "-zyxsh", say). Never returns.
[[noreturn]] inline void execInSandbox(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& env, const std::string& cwd,
                                       const std::string& argv0 = "") {
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  // No core files in the sandbox, and the same report of a program killed
  // by a signal whatever the machine's limit is.
  rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Only the standard handles go to the program: one the test process
  // inherited would show up as the shell's own.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  std::vector<char*> args, vars;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  for (const std::string& var : env) vars.push_back(const_cast<char*>(var.c_str()));
  args.push_back(nullptr);
  vars.push_back(nullptr);
  if (!argv0.empty()) args[0] = const_cast<char*>(argv0.c_str());
  if (chdir(cwd.c_str()) == 0) execve(argv[0].c_str(), args.data(), vars.data());
  std::string message = "cannot start " + argv[0] + ": " + strerror(errno) + "\n";
  ssize_t ignored = write(2, message.data(), message.size());
  (void)ignored;
  _exit(127);
}

// True once the process has ended. WNOWAIT keeps the zombie, so its process
// group id stays reserved until reapGroup has killed what is left in it.
inline bool hasExited(pid_t pid) {
  siginfo_t info;
  info.si_pid = 0;
  return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Kills whatever is left in the process group of `pid` (a group leader),
// then waits for `pid`: its exit code, or 128 + the signal that ended it.
inline void reapGroup(pid_t pid, int& code, int& signalNumber) {
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  signalNumber = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  code = signalNumber ? 128 + signalNumber : WEXITSTATUS(status);
}

// A signal counts as exit code 128 + its number, but a crash is never expected.
inline bool isCrash(int signalNumber) {
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    if (signalNumber == crash) return true;
  return false;
}

// "exit code 3" or "killed by signal 11 (Segmentation fault)".
inline std::string describeStatus(int code, int signalNumber) {
  if (signalNumber)
    return "killed by signal " + std::to_string(signalNumber) + " (" + strsignal(signalNumber) + ")";
  return "exit code " + std::to_string(code);
}

// "" when the ending matches the exit section (absent = 0), else the report.
inline std::string exitFailure(const Section* exit, int code, int signalNumber, bool killed) {
  int expected = exit ? parseInt(exit->content, exit->line) : 0;
  if (!killed && code == expected && !isCrash(signalNumber)) return "";
  return "exit: expected " + describeStatus(expected, 0) + ", got " + describeStatus(code, signalNumber) + "\n";
}

// "" when TEMP is empty, else what was left there.
inline std::string tempLeftovers(const Sandbox& box) {
  std::vector<std::string> names = listDirectory(box.temp());
  if (names.empty()) return "";
  std::sort(names.begin(), names.end());
  std::string list = "files left in TEMP:\n";
  for (const std::string& name : names) list += "    " + visible(name) + "\n";
  return list;
}

// Prints the report of a failed case; the sandbox stays for a look.
inline int failCase(const std::string& casePath, const std::vector<std::string>& failures,
                    const Sandbox* box = nullptr) {
  std::cout << "FAIL " << casePath << "\n";
  for (const std::string& failure : failures) std::cout << failure;
  if (box) std::cout << "sandbox kept: " << box->root() << "\n";
  return 1;
}

// The exit code of a case that is not for the host of the build (ctest's
// SKIP_RETURN_CODE).
const int SkippedCase = 77;

// The main program of a case runner: `run` gets a fresh sandbox and returns
// the exit code; a malformed case is a failure like any other.
template <class Run>
int runCaseFile(const std::string& binary, const std::string& casePath, Run run) {
  signal(SIGPIPE, SIG_IGN);
  if (access(binary.c_str(), X_OK) != 0)
    return failCase(casePath, {"cannot run " + binary + ": " + strerror(errno) + "\n"});
  Sandbox box(binary);
  try {
    std::vector<Section> sections = parseCaseFile(casePath);
    if (!selectForHost(sections, TargetHost::current().name())) {
      std::cout << "SKIP " << casePath << ": not a case for " << TargetHost::current().name() << "\n";
      return SkippedCase;
    }
    box.create();
    return run(sections, box);
  } catch (const CaseError& error) {
    if (!box.root().empty()) box.remove();
    return failCase(casePath, {"case error: " + std::string(error.what()) + "\n"});
  }
}

}  // namespace cases
