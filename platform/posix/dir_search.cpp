// Find first / find next over a host directory, with the DOS long-name
// wildcard rules and attribute mask.
#include <dirent.h>

#include <cstring>
#include <utility>

#include "platform/dir_search.h"
#include "platform/posix/internal.h"
#include "platform/wildcard_match.h"

namespace host {

namespace {

// Splits "dir\name" into the host directory to list and the name pattern.
void splitPattern(const char* dosPattern, std::string& directory, std::string& namePattern) {
  std::string pattern(dosPattern);
  if (pattern.size() >= 2 && pattern[1] == ':') pattern.erase(0, 2);
  size_t cut = detail::lastSeparator(pattern);
  namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  directory = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
  detail::toHostSeparators(directory);
}

// Adds the entry `name` of `directory` to the search when the mask allows
// it; with `withStatus` its status is read (only for a name that matched).
void addEntry(DirSearch& search, const std::string& directory, const char* name,
              int attributeMask, bool withStatus) {
  if (!withStatus) {
    search.addName(name);
    return;
  }
  FileInfo info;
  struct stat st;
  if (!detail::statFollowing(directory + "/" + name, st)) return;
  detail::fillInfo(name, st, info);
  if (!detail::allowedByMask(info.attributes, attributeMask)) return;
  search.entries.push_back(std::move(info));
}

}  // namespace

namespace detail {

DirSearch* startSearch(const char* dosPattern, int attributeMask, bool withStatus, FileInfo& out) {
  if (dosPattern == nullptr || namesOtherDrive(dosPattern)) return nullptr;
  std::string directory, namePattern;
  splitPattern(dosPattern, directory, namePattern);
  const NamePattern pattern(namePattern.c_str());
  DirSearch* search = new DirSearch;
  // Each name is matched as it is read: nothing is kept of the others.
  // "." and ".." are entries of every directory, even where it lists none.
  bool dot = false, dotDot = false;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const struct dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      dot = dot || std::strcmp(name, ".") == 0;
      dotDot = dotDot || std::strcmp(name, "..") == 0;
      if (pattern.matches(name)) addEntry(*search, directory, name, attributeMask, withStatus);
    }
    closedir(dir);
    if (!dot && pattern.matches(".")) addEntry(*search, directory, ".", attributeMask, withStatus);
    if (!dotDot && pattern.matches("..")) addEntry(*search, directory, "..", attributeMask, withStatus);
  }
  return detail::startHandingOut(search, out);
}

}  // namespace detail

}  // namespace host
