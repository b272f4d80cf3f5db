// The part of find first / find next that is the same on every host: the
// matching entries are collected whole, sorted, and handed out one by one.
#pragma once

#include <vector>

#include "platform/host.h"

namespace host {

class DirSearch {
 public:
  std::vector<FileInfo> entries;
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

// Puts the entries in byte order of their names and hands out the first:
// the search, or null (and the search deleted) when nothing matched.
DirSearch* startHandingOut(DirSearch* search, FileInfo& out);

}  // namespace detail
}  // namespace host
