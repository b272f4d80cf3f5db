// The part of find first / find next that is the same on every host: the
// matching entries are collected whole, sorted, and handed out one by one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace host {

class DirSearch {
 public:
  // Entries with their status (and, on hosts that fill it so, names alone).
  std::vector<FileInfo> entries;
  // A search for names alone keeps them packed: each name and its NUL in
  // one text, found by its start, so a directory of 200,000 names costs a
  // few bytes a name instead of a whole FileInfo.
  void addName(const char* name) {
    nameStarts.push_back(static_cast<uint32_t>(names.size()));
    names.append(name).push_back('\0');
  }
  std::string names;
  std::vector<uint32_t> nameStarts;
  // The entries (or names) in the order they are handed out.
  std::vector<uint32_t> order;
  size_t next = 0;
};

namespace detail {

// True when an entry's hidden, system and directory bits are all in the
// mask of the search.
bool allowedByMask(int attributes, int mask);

// The host's search: the entries matching the pattern, each with its
// status when `withStatus` (and then only those the mask allows), else
// with its name alone; handed to startHandingOut.
DirSearch* startSearch(const char* dosPattern, int attributeMask, bool withStatus, FileInfo& out);

// Orders the entries by name, ASCII letter case ignored and then by bytes
// (the order the shell lists names in, so nothing above sorts them again),
// and hands out the first: the search, or null (and the search deleted)
// when nothing matched.
DirSearch* startHandingOut(DirSearch* search, FileInfo& out);

}  // namespace detail
}  // namespace host
