#include "platform/wildcard_match.h"

#include <cstring>

#include "platform/host.h"
#include "platform/text.h"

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

bool isAscii(const char* text) {
  for (; *text != '\0'; ++text)
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  return true;
}

}  // namespace

namespace detail {

NamePattern::NamePattern(const char* pattern) : pattern_(pattern) {
  const size_t length = pattern_.size();
  if (length >= 2 && pattern_.compare(length - 2, 2, ".*") == 0)
    withoutDotStar_ = pattern_.substr(0, length - 2);
  const size_t star = pattern_.find_first_of("*?");
  if (star == length - 1 && pattern_[star] == '*' && withoutDotStar_.empty() &&
      isAscii(pattern_.c_str()))
    prefixLength_ = star;
  if (prefixLength_ == NoPrefix) return;
  for (size_t i = 0; i < prefixLength_; ++i) {
    const char c = pattern_[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    lowered_.push_back(letter ? static_cast<char>(c | 0x20) : c);
    fold_.push_back(letter ? 0x20 : 0);
  }
}

bool NamePattern::matches(const char* name) const {
  if (prefixLength_ != NoPrefix) {
    const int quick = matchPrefix(name);
    if (quick >= 0) return quick != 0;
  }
  if (matchFrom(pattern_.c_str(), name)) return true;
  // A trailing ".*" also matches a name without extension ("*.*" is all).
  return !withoutDotStar_.empty() && std::strchr(name, '.') == nullptr &&
         matchFrom(withoutDotStar_.c_str(), name);
}

// The prefix is ASCII, so a byte of the name that is not ASCII within it is
// a mismatch whichever character it belongs to. One right after it may
// belong to a character the walk cuts otherwise (a letter and its combining
// mark are one character): the full walk decides then. A letter of the
// prefix is held in lower case with 20h in its fold mask, which maps
// exactly its two cases onto it; any other byte must be itself.
int NamePattern::matchPrefix(const char* name) const {
  const char* lowered = lowered_.data();
  const char* fold = fold_.data();
  for (size_t i = 0; i < prefixLength_; ++i)
    if ((name[i] | fold[i]) != lowered[i]) return 0;
  return static_cast<unsigned char>(name[prefixLength_]) >= 0x80 ? -1 : 1;
}

}  // namespace detail

bool wildcardMatch(const char* pattern, const char* name) {
  return detail::NamePattern(pattern).matches(name);
}

}  // namespace host
