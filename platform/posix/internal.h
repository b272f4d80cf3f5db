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

// DOS attribute bits of an entry called `name` with status `st`.
int attributesOf(const std::string& name, const struct stat& st);

// Status of a host path following links; a dangling link reports itself.
bool statFollowing(const std::string& hostPath, struct stat& st);

void fillInfo(const std::string& name, const struct stat& st, FileInfo& out);

}  // namespace detail
}  // namespace host
