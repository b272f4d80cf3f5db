#include "platform/posix/direct_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/posix/internal.h"

extern char** environ;

namespace host {
namespace detail {

namespace {

// Words the interpreter runs itself in command position: the keywords and
// the built-ins of the common /bin/sh implementations, in byte order.
constexpr const char* InterpreterWords[] = {
    "!", ".", ":", "[", "[[", "]]", "alias", "bg", "bind", "break", "builtin", "caller",
    "case", "cd", "chdir", "command", "compgen", "complete", "continue", "declare", "dirs",
    "disown", "do", "done", "echo", "elif", "else", "enable", "esac", "eval", "exec", "exit",
    "export", "false", "fc", "fg", "fi", "for", "function", "getopts", "hash", "help",
    "history", "if", "in", "jobs", "kill", "let", "local", "logout", "mapfile", "popd",
    "printf", "pushd", "pwd", "read", "readarray", "readonly", "return", "select", "set",
    "shift", "shopt", "source", "suspend", "test", "then", "time", "times", "trap", "true",
    "type", "typeset", "ulimit", "umask", "unalias", "unset", "until", "wait", "while", "{",
    "}",
};

bool isInterpreterWord(const std::string& word) {
  // None of them names a path; the others are looked up by hash, since a
  // program line asks at every start.
  if (word.find('/') != std::string::npos) return false;
  static const std::unordered_set<std::string_view> words(std::begin(InterpreterWords),
                                                          std::end(InterpreterWords));
  return words.count(word) != 0;
}

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

bool sameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// PWD as the interpreter computes it at start: the inherited value when it
// is absolute and names the current directory, else the physical path.
std::string currentPwd(const char* inherited) {
  if (inherited[0] == '/' && sameFile(inherited, ".")) return inherited;
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Counted up by every change that the kept environment and PATH hits
// depend on.
unsigned environmentChanges = 0;
unsigned directoryChanges = 0;
unsigned pathAssignments = 0;

// The files found along one PATH.
class ProgramHits {
 public:
  // Forgets every hit unless they were found along `path` (the host's
  // PATH now), with no assignment to PATH since (one to the same value
  // makes the shell look again, as after a new program was put on PATH)
  // and, when PATH holds a relative directory, in the current directory.
  void follow(const char* path) {
    // The same entry of the environment holds the same text: no entry is
    // written over in place, so the text is compared only for another.
    if (known_ && (path == pathSeen_ || path_ == path) && assignmentsSeen_ == pathAssignments &&
        (!relative_ || directorySeen_ == directoryChanges)) {
      pathSeen_ = path;
      return;
    }
    known_ = true;
    pathSeen_ = path;
    hits_.clear();
    path_ = path;
    relative_ = holdsRelativeDirectory(path);
    assignmentsSeen_ = pathAssignments;
    directorySeen_ = directoryChanges;
  }
  const std::string* find(const std::string& name) const {
    auto hit = hits_.find(name);
    return hit == hits_.end() ? nullptr : &hit->second;
  }
  void remember(const std::string& name, const std::string& file) {
    // A bound that no session of ordinary use reaches.
    if (hits_.size() >= 4096) hits_.clear();
    hits_[name] = file;
  }
  void forget(const std::string& name) { hits_.erase(name); }

 private:
  static bool holdsRelativeDirectory(const char* path) {
    for (const char* element = path;; ++element) {
      if (*element != '/') return true;
      element = std::strchr(element, ':');
      if (element == nullptr) return false;
    }
  }

  bool known_ = false;
  const char* pathSeen_ = nullptr;
  std::string path_;
  bool relative_ = false;
  unsigned assignmentsSeen_ = 0;
  unsigned directorySeen_ = 0;
  std::unordered_map<std::string, std::string> hits_;
};

ProgramHits& programHits() {
  static ProgramHits hits;
  return hits;
}

// The environment block a program gets, with the entries of `environ` as
// they were when it was built: a change that bypassed putEnv (setenv)
// shows as another entry.
class EnvironmentBlock {
 public:
  char* const* entries() {
    if (stale()) build();
    return block_.data();
  }
  // COMSPEC's value in the entries as last checked: null when unset or
  // empty.
  const char* interpreter() const { return interpreter_; }
  // PATH's value there, as getenv gives it: null only when unset.
  const char* path() const { return path_; }

 private:
  bool stale() const {
    if (!built_ || environmentSeen_ != environmentChanges || directorySeen_ != directoryChanges)
      return true;
    if (environ == nullptr) return !seen_.empty();
    for (size_t i = 0; i < seen_.size(); ++i)
      if (environ[i] != seen_[i]) return true;
    return environ[seen_.size()] != nullptr;
  }

  void build() {
    seen_.clear();
    const char* inherited = nullptr;
    interpreter_ = nullptr;
    path_ = nullptr;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
      seen_.push_back(*entry);
      if (inherited == nullptr && std::strncmp(*entry, "PWD=", 4) == 0) inherited = *entry + 4;
      // The first entry of a name is the one getenv finds.
      if (interpreter_ == nullptr && std::strncmp(*entry, "COMSPEC=", 8) == 0)
        interpreter_ = (*entry)[8] != '\0' ? *entry + 8 : "";
      if (path_ == nullptr && std::strncmp(*entry, "PATH=", 5) == 0) path_ = *entry + 5;
    }
    if (interpreter_ != nullptr && *interpreter_ == '\0') interpreter_ = nullptr;
    if (inherited == nullptr) inherited = "";
    // PWD's stats only when what it depends on changed.
    if (!built_ || directorySeen_ != directoryChanges || pwdFrom_ != inherited) {
      pwdFrom_ = inherited;
      std::string pwd = currentPwd(inherited);
      pwdEntry_ = pwd.empty() ? std::string() : "PWD=" + pwd;
    }
    block_.clear();
    for (char* entry : seen_)
      if (std::strncmp(entry, "PWD=", 4) != 0) block_.push_back(entry);
    if (!pwdEntry_.empty()) block_.push_back(&pwdEntry_[0]);
    block_.push_back(nullptr);
    built_ = true;
    environmentSeen_ = environmentChanges;
    directorySeen_ = directoryChanges;
  }

  bool built_ = false;
  unsigned environmentSeen_ = 0;
  unsigned directorySeen_ = 0;
  std::vector<char*> seen_;
  std::vector<char*> block_;
  std::string pwdFrom_;
  std::string pwdEntry_;
  const char* interpreter_ = nullptr;
  const char* path_ = nullptr;
};

EnvironmentBlock& environmentBlock() {
  static EnvironmentBlock block;
  return block;
}

}  // namespace

bool plainCommandWords(const std::vector<CommandWord>& line, std::vector<std::string>& words) {
  words.clear();
  for (const CommandWord& word : line) {
    if (word.hasWildcard()) return false;
    words.push_back(word.text());
  }
  return !words.empty() && !isInterpreterWord(words[0]);
}

bool plainLineWords(const char* dosLine, std::vector<std::string>& words) {
  if (!readUnquotedWords(dosLine, words)) return plainCommandWords(readCommandWords(dosLine), words);
  return !words.empty() && !isInterpreterWord(words[0]);
}

std::vector<std::string> filesAlong(const std::string& name, const char* path) {
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> files;
  for (const char* element = path;;) {
    const char* end = std::strchr(element, ':');
    std::string directory(element, end ? static_cast<size_t>(end - element) : std::strlen(element));
    files.push_back(directory.empty() ? name : directory + "/" + name);
    if (end == nullptr) return files;
    element = end + 1;
  }
}

bool findProgram(const std::string& name, const char* path, std::string& found) {
  if (name.find('/') != std::string::npos) {
    found = name;
    return true;
  }
  if (path == nullptr) return false;
  for (std::string& file : filesAlong(name, path)) {
    if (isExecutableFile(file)) {
      found = std::move(file);
      return true;
    }
  }
  return false;
}

bool findProgramOnPath(const std::string& name, std::string& found) {
  return findProgramAlong(name, getenv("PATH"), found);
}

bool findProgramAlong(const std::string& name, const char* path, std::string& found) {
  // A name holding "/" is the file (findProgram).
  if (name.find('/') != std::string::npos) {
    found = name;
    return true;
  }
  if (path == nullptr) return false;
  ProgramHits& hits = programHits();
  hits.follow(path);
  if (const std::string* hit = hits.find(name)) {
    found = *hit;
    return true;
  }
  if (!findProgram(name, path, found)) return false;
  hits.remember(name, found);
  return true;
}

void forgetProgram(const std::string& name) { programHits().forget(name); }

char* const* programEnvironment() { return environmentBlock().entries(); }

const char* interpreterSetting() { return environmentBlock().interpreter(); }

const char* pathSetting() { return environmentBlock().path(); }

void environmentChanged(const std::string& name) {
  ++environmentChanges;
  if (name == "PATH") ++pathAssignments;
}

void directoryChanged() { ++directoryChanges; }

}  // namespace detail
}  // namespace host
