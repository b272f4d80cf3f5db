#include "platform/posix/direct_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace host {
namespace detail {

namespace {

// Words the interpreter runs itself in command position: the keywords and
// the built-ins of the common /bin/sh implementations.
const char* const InterpreterWords[] = {
    "!", ".", ":", "[", "[[", "]]", "{", "}", "alias", "bg", "bind", "break",
    "builtin", "caller", "case", "cd", "chdir", "command", "compgen", "complete",
    "continue", "declare", "dirs", "disown", "do", "done", "echo", "elif", "else",
    "enable", "esac", "eval", "exec", "exit", "export", "false", "fc", "fg", "fi",
    "for", "function", "getopts", "hash", "help", "history", "if", "in", "jobs",
    "kill", "let", "local", "logout", "mapfile", "popd", "printf", "pushd", "pwd",
    "read", "readarray", "readonly", "return", "select", "set", "shift", "shopt",
    "source", "suspend", "test", "then", "time", "times", "trap", "true", "type",
    "typeset", "ulimit", "umask", "unalias", "unset", "until", "wait", "while",
};

bool isInterpreterWord(const std::string& word) {
  for (const char* own : InterpreterWords)
    if (word == own) return true;
  return false;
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
std::string currentPwd() {
  const char* inherited = getenv("PWD");
  if (inherited != nullptr && inherited[0] == '/' && sameFile(inherited, "."))
    return inherited;
  std::string path;
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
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

bool findProgram(const std::string& name, const char* path, std::string& found) {
  if (name.find('/') != std::string::npos) {
    found = name;
    return isExecutableFile(found);
  }
  if (path == nullptr) return false;
  const char* element = path;
  while (true) {
    const char* end = std::strchr(element, ':');
    size_t length = end ? static_cast<size_t>(end - element) : std::strlen(element);
    std::string directory(element, length);
    found = directory.empty() ? name : directory + "/" + name;
    if (isExecutableFile(found)) return true;
    if (end == nullptr) return false;
    element = end + 1;
  }
}

std::vector<std::string> programEnvironment() {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "PWD=", 4) != 0) out.push_back(*entry);
  std::string pwd = currentPwd();
  if (!pwd.empty()) out.push_back("PWD=" + pwd);
  return out;
}

}  // namespace detail
}  // namespace host
