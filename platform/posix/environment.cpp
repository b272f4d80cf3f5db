// The process environment, with PATH shown in the shell's ";" form.
#include <stdlib.h>

#include <cstring>

#include "platform/env_values.h"
#include "platform/posix/internal.h"

// Reads, sets and lists the process environment, keeping PATH in host form inside it and
// converting at the boundary. getEnv and environmentStrings turn its ":" into ";" on the way out,
// and putEnv turns a ";" list back through hostPathList. Other variables pass unchanged.
extern char** environ;

namespace host {

namespace {

bool isPath(const std::string& name) { return name == "PATH"; }

std::string replaced(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// Each ";" element of a PATH given by the shell becomes a host path.
std::string hostPathList(const std::string& dosList) {
  // An empty element stays empty and so keeps its place in the list. "C:\bin;C:" becomes "/bin:.".
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = dosList.find(';', start);
    std::string element = dosList.substr(start, end == std::string::npos ? end : end - start);
    out += toHostPath(element.c_str());
    if (end == std::string::npos) return out;
    out += ':';
    start = end + 1;
  }
}

}  // namespace

const char* getEnv(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  const char* value = ::getenv(name);
  // An empty value reads as unset, matching putEnv, which removes a variable given an empty value.
  if (value == nullptr || *value == '\0') return nullptr;
  return detail::keptValue(name, isPath(name) ? replaced(value, ':', ';') : std::string(value));
}

int putEnv(const char* assignment) {
  if (assignment == nullptr) return -1;
  const char* equals = std::strchr(assignment, '=');
  if (equals == nullptr || equals == assignment) return -1;
  std::string name(assignment, equals);
  std::string value(equals + 1);
  // Announced before the value is examined, so removing a variable counts as a change just as
  // setting one does.
  detail::environmentChanged(name);
  if (value.empty()) return unsetenv(name.c_str()) == 0 ? 0 : -1;
  if (isPath(name)) value = hostPathList(value);
  return setenv(name.c_str(), value.c_str(), 1) == 0 ? 0 : -1;
}

std::vector<std::string> environmentStrings() {
  std::vector<std::string> out;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    if (text.compare(0, 5, "PATH=") == 0) text = "PATH=" + replaced(text.substr(5), ':', ';');
    out.push_back(text);
  }
  return out;
}

}  // namespace host
