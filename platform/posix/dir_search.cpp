// Find first / find next over a host directory, with the DOS long-name
// wildcard rules and attribute mask.
#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "platform/posix/internal.h"

namespace host {

class DirSearch {
 public:
  std::vector<FileInfo> entries;
  size_t next = 0;
};

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters at a and b are alike: the same bytes, ASCII letter case
// aside for a character of one byte.
bool sameCharacter(const char* a, const char* b) {
  int size = characterSize(a);
  if (size != characterSize(b)) return false;
  if (size == 1) return upper(*a) == upper(*b);
  return std::memcmp(a, b, size) == 0;
}

// Walks characters as the shell does: "?" takes one character, a double-
// byte one included, and a trail byte is never compared as a letter.
bool matchFrom(const char* pattern, const char* name) {
  // Iterative match; on a mismatch the last "*" swallows one more character.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern != '\0' && (*pattern == '?' || sameCharacter(pattern, name))) {
      pattern += characterSize(pattern);
      name += characterSize(name);
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      starName += characterSize(starName);
      name = starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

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

bool allowedByMask(int attributes, int mask) {
  const int special = AttrHidden | AttrSystem | AttrDirectory;
  return (attributes & special & ~mask) == 0;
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

bool wildcardMatch(const char* pattern, const char* name) {
  if (matchFrom(pattern, name)) return true;
  // A trailing ".*" also matches a name without extension ("*.*" is all).
  std::string text(pattern);
  if (text.size() < 2 || text.compare(text.size() - 2, 2, ".*") != 0) return false;
  text.resize(text.size() - 2);
  return std::string(name).find('.') == std::string::npos && matchFrom(text.c_str(), name);
}

namespace {

// The matching entries, each with its status when `withStatus` (and then
// only those the mask allows), else with its name alone.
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
      if (!allowedByMask(info.attributes, attributeMask)) continue;
    } else {
      info.name = name;
    }
    search->entries.push_back(info);
  }
  // Only the matches are put in byte order: a pattern that picks a few
  // names of a large directory costs no sort of the whole directory.
  std::sort(search->entries.begin(), search->entries.end(),
            [](const FileInfo& a, const FileInfo& b) { return a.name < b.name; });
  if (findNext(search, out) != 0) {
    findClose(search);
    return nullptr;
  }
  return search;
}

}  // namespace

DirSearch* findFirst(const char* dosPattern, int attributeMask, FileInfo& out) {
  return startSearch(dosPattern, attributeMask, true, out);
}

DirSearch* findNames(const char* dosPattern, FileInfo& out) { return startSearch(dosPattern, 0, false, out); }

int findNext(DirSearch* search, FileInfo& out) {
  if (search == nullptr || search->next >= search->entries.size()) return 1;
  out = search->entries[search->next++];
  return 0;
}

void findClose(DirSearch* search) { delete search; }

}  // namespace host
