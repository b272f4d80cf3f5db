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

namespace {

bool isAscii(const char* text) {
  for (; *text != '\0'; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

// A pattern read once for a whole directory: the common "prefix*" that
// completion asks for is a byte compare, and the retry of a trailing ".*"
// is prepared instead of built for every name.
class NamePattern {
 public:
  explicit NamePattern(const char* pattern) : pattern_(pattern) {
    const size_t length = pattern_.size();
    if (length >= 2 && pattern_.compare(length - 2, 2, ".*") == 0)
      withoutDotStar_ = pattern_.substr(0, length - 2);
    const size_t star = pattern_.find_first_of("*?");
    if (star == length - 1 && pattern_[star] == '*' && withoutDotStar_.empty() &&
        isAscii(pattern_.c_str()))
      prefixLength_ = star;
  }

  bool matches(const char* name) const {
    if (prefixLength_ != NoPrefix) {
      const int quick = matchPrefix(name);
      if (quick >= 0) return quick != 0;
    }
    if (matchFrom(pattern_.c_str(), name)) return true;
    // A trailing ".*" also matches a name without extension ("*.*" is all).
    return !withoutDotStar_.empty() && std::strchr(name, '.') == nullptr &&
           matchFrom(withoutDotStar_.c_str(), name);
  }

 private:
  static constexpr size_t NoPrefix = static_cast<size_t>(-1);

  // 1 or 0 when the ASCII prefix decides, -1 when the full walk must: a
  // byte of the name that is not ASCII, in the prefix or right after it,
  // may belong to a character the walk cuts otherwise (a letter and its
  // combining mark are one character).
  int matchPrefix(const char* name) const {
    for (size_t i = 0; i < prefixLength_; ++i) {
      const char c = name[i];
      if (static_cast<unsigned char>(c) >= 0x80) return -1;
      if (upper(c) != upper(pattern_[i])) return 0;
    }
    return static_cast<unsigned char>(name[prefixLength_]) >= 0x80 ? -1 : 1;
  }

  std::string pattern_;
  std::string withoutDotStar_;
  size_t prefixLength_ = NoPrefix;
};

}  // namespace

bool wildcardMatch(const char* pattern, const char* name) { return NamePattern(pattern).matches(name); }

namespace {

// Adds the entry `name` of `directory` to the search when the mask allows
// it; with `withStatus` its status is read (only for a name that matched).
void addEntry(DirSearch& search, const std::string& directory, const char* name,
              int attributeMask, bool withStatus) {
  FileInfo info;
  if (withStatus) {
    struct stat st;
    if (!detail::statFollowing(directory + "/" + name, st)) return;
    detail::fillInfo(name, st, info);
    if (!allowedByMask(info.attributes, attributeMask)) return;
  } else {
    info.name = name;
  }
  search.entries.push_back(info);
}

// The matching entries, each with its status when `withStatus` (and then
// only those the mask allows), else with its name alone.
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
