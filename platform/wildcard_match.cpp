// The DOS long-name wildcard rules, the same on every host: the hosts'
// directory searches list a directory and keep the names that match.
#include <cstring>
#include <string>

#include "base/characters.h"
#include "platform/host.h"

namespace host {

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

}  // namespace

bool wildcardMatch(const char* pattern, const char* name) {
  if (matchFrom(pattern, name)) return true;
  // A trailing ".*" also matches a name without extension ("*.*" is all).
  std::string text(pattern);
  if (text.size() < 2 || text.compare(text.size() - 2, 2, ".*") != 0) return false;
  text.resize(text.size() - 2);
  return std::string(name).find('.') == std::string::npos && matchFrom(text.c_str(), name);
}

}  // namespace host
