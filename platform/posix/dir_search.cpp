// Find first / find next over a host directory, with the DOS long-name
// wildcard rules and attribute mask.
#include <dirent.h>

#include <algorithm>

#include "platform/dir_search.h"
#include "platform/posix/internal.h"

namespace host {

namespace {

// Names in the directory, "." and ".." always among them, in the order the
// directory gives them.
std::vector<std::string> listNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  for (const char* dots : {".", ".."})
    if (std::find(names.begin(), names.end(), dots) == names.end()) names.push_back(dots);
  return names;
}

// Splits "dir\name" into the host directory to list and the name pattern.
void splitPattern(const char* dosPattern, std::string& directory, std::string& namePattern) {
  std::string pattern(dosPattern);
  if (pattern.size() >= 2 && pattern[1] == ':') pattern.erase(0, 2);
  size_t cut = detail::lastSeparator(pattern);
  namePattern = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  directory = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
  detail::toHostSeparators(directory);
}

}  // namespace

namespace detail {

DirSearch* startSearch(const char* dosPattern, int attributeMask, bool withStatus, FileInfo& out) {
  if (dosPattern == nullptr || namesOtherDrive(dosPattern)) return nullptr;
  std::string directory, namePattern;
  splitPattern(dosPattern, directory, namePattern);
  DirSearch* search = new DirSearch;
  for (const std::string& name : listNames(directory)) {
    if (!wildcardMatch(namePattern.c_str(), name.c_str())) continue;
    FileInfo info;
    if (withStatus) {
      struct stat st;
      if (!detail::statFollowing(directory + "/" + name, st)) continue;
      detail::fillInfo(name, st, info);
      if (!detail::allowedByMask(info.attributes, attributeMask)) continue;
    } else {
      info.name = name;
    }
    search->entries.push_back(info);
  }
  return detail::startHandingOut(search, out);
}

}  // namespace detail

}  // namespace host
