// The process environment. PATH is already a ";" list on Windows, and
// names are looked up ignoring letter case, as the system does.
#include <cstring>

#include "platform/env_values.h"
#include "platform/win32/internal.h"

namespace host {

namespace {

bool readVariable(const std::wstring& name, std::wstring& value) {
  value.assign(256, L'\0');
  while (true) {
    DWORD length = GetEnvironmentVariableW(name.c_str(), &value[0], static_cast<DWORD>(value.size()));
    if (length == 0) return false;
    if (length < value.size()) {
      value.resize(length);
      return true;
    }
    value.assign(length, L'\0');
  }
}

}  // namespace

const char* getEnv(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  std::wstring value;
  if (!readVariable(detail::widen(name), value) || value.empty()) return nullptr;
  return detail::keptValue(name, detail::narrow(value));
}

int putEnv(const char* assignment) {
  if (assignment == nullptr) return -1;
  const char* equals = std::strchr(assignment, '=');
  if (equals == nullptr || equals == assignment) return -1;
  std::wstring name = detail::widen(std::string(assignment, equals));
  std::wstring value = detail::widen(equals + 1);
  if (value.empty()) {
    // Removing a variable that is not there is no failure.
    return SetEnvironmentVariableW(name.c_str(), nullptr) || GetLastError() == ERROR_ENVVAR_NOT_FOUND ? 0 : -1;
  }
  return SetEnvironmentVariableW(name.c_str(), value.c_str()) ? 0 : -1;
}

std::vector<std::string> environmentStrings() {
  std::vector<std::string> out;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return out;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    // "=C:=C:\dir" and the like hold the current directory of each drive:
    // the system's own bookkeeping, not variables.
    if (entry[0] == L'=') continue;
    out.push_back(detail::narrow(entry, wcslen(entry)));
  }
  FreeEnvironmentStringsW(block);
  return out;
}

}  // namespace host
