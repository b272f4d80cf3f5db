#include "platform/dir_search.h"

#include <algorithm>

namespace host {

namespace detail {

bool allowedByMask(int attributes, int mask) {
  const int special = AttrHidden | AttrSystem | AttrDirectory;
  return (attributes & special & ~mask) == 0;
}

DirSearch* startHandingOut(DirSearch* search, FileInfo& out) {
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

}  // namespace detail

DirSearch* findFirst(const char* dosPattern, int attributeMask, FileInfo& out) {
  return detail::startSearch(dosPattern, attributeMask, true, out);
}

DirSearch* findNames(const char* dosPattern, FileInfo& out) {
  return detail::startSearch(dosPattern, 0, false, out);
}

int findNext(DirSearch* search, FileInfo& out) {
  if (search == nullptr || search->next >= search->entries.size()) return 1;
  out = search->entries[search->next++];
  return 0;
}

void findClose(DirSearch* search) { delete search; }

}  // namespace host
