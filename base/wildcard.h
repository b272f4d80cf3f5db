// The list of directory entries that a pattern with "*" or "?" names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/vector.h"

// Appends one FileStatus per match to `out`, in search order. Each name keeps
// the pattern's directory part as typed. A pattern without "*" or "?"
// appends nothing. Always 0.
int expandWildcard(const char* pattern, Vector& out);
// expandWildcard, then the whole of `out` sorted by name ignoring case with
// duplicate names removed.
int expandWildcardSorted(const char* pattern, Vector& out);
// Names packed one after another, each with its NUL, found by their
// starts: a few bytes a name, for lists of any length.
class NameList {
 public:
  int count() const { return static_cast<int>(starts.size()); }
  const char* at(int i) const { return text.data() + starts[static_cast<size_t>(i)]; }
  int lengthAt(int i) const {
    const size_t end = static_cast<size_t>(i) + 1 < starts.size() ? starts[static_cast<size_t>(i) + 1] : text.size();
    return static_cast<int>(end - starts[static_cast<size_t>(i)]) - 1;
  }
  // False when out of memory.
  bool add(const char* prefix, int prefixLength, const char* name);

 private:
  std::string text;
  std::vector<uint32_t> starts;
};

// The names alone, with the pattern's directory part, in the order
// expandWildcardSorted gives: no entry's status is read, for wildcards
// whose matches become text. A name that a command line cannot carry is
// left out and reported (see skipsUnwritableName), and counted in
// `skipped` when given. Adds nothing for a pattern without "*" or "?".
// False when out of memory.
bool expandWildcardNames(const char* pattern, NameList& out, int* skipped = nullptr);

// True, after a line on the error stream ("NAME: name can't be written in
// a command line, skipped."; control characters as ^X when the stream is a
// terminal), when `name` holds a character that the DOS form of a command
// line cannot carry: a "\" is a separator there, and a double quote cannot
// stand inside quotes, so the name would reach a program as another name.
// For the matches of a wildcard that become command text.
bool skipsUnwritableName(const String& name);
