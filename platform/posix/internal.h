// Helpers shared by the POSIX implementation of the host layer.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/host.h"

namespace host {
namespace detail {

// The host path for a DOS path; false for a null path or one naming
// another drive, which every service treats as missing.
bool resolvePath(const char* dosPath, std::string& hostOut);

// Every backslash becomes "/". The walk steps over double-byte characters
// as the shell's own text walk does, so a trail byte equal to a backslash
// stays.
void toHostSeparators(std::string& path);
// The index of the last backslash or "/" that is a character of its own,
// or npos.
size_t lastSeparator(const std::string& path);

// DOS attribute bits of an entry called `name` with status `st`.
int attributesOf(const std::string& name, const struct stat& st);

// Status of a host path following links; a dangling link reports itself.
bool statFollowing(const std::string& hostPath, struct stat& st);

void fillInfo(const std::string& name, const struct stat& st, FileInfo& out);

// The terminal in its normal mode for as long as this lives, should a line
// be in raw mode: a child program always starts with the normal mode.
class NormalTerminalMode {
 public:
  NormalTerminalMode();
  ~NormalTerminalMode();
  NormalTerminalMode(const NormalTerminalMode&) = delete;
  NormalTerminalMode& operator=(const NormalTerminalMode&) = delete;

 private:
  bool wasRaw_;
};

}  // namespace detail
}  // namespace host
