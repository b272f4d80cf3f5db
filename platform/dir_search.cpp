#include "platform/dir_search.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {

namespace detail {

bool allowedByMask(int attributes, int mask) {
  const int special = AttrHidden | AttrSystem | AttrDirectory;
  return (attributes & special & ~mask) == 0;
}

namespace {

// A name and its folded form (the name itself when it has no capital
// letter), so that the sort compares with strcmp alone.
struct SortKey {
  const char* folded;
  const char* name;
  uint32_t entry;
  bool operator<(const SortKey& other) const {
    const int order = std::strcmp(folded, other.folded);
    return order != 0 ? order < 0 : std::strcmp(name, other.name) < 0;
  }
};

bool hasCapital(const char* name) {
  for (; *name; ++name)
    if (*name >= 'A' && *name <= 'Z') return true;
  return false;
}

}  // namespace

DirSearch* startHandingOut(DirSearch* search, FileInfo& out) {
  // Only the matches are ordered: a pattern that picks a few names of a
  // large directory costs no sort of the whole directory. What is sorted
  // is keys that point at the names, never the entries themselves.
  const bool packed = !search->nameStarts.empty();
  const size_t count = packed ? search->nameStarts.size() : search->entries.size();
  std::vector<SortKey> keys(count);
  size_t foldedSize = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = packed ? search->names.c_str() + search->nameStarts[i] : search->entries[i].name.c_str();
    keys[i] = {name, name, i};
    if (hasCapital(name)) foldedSize += std::strlen(name) + 1;
  }
  std::string folded;
  folded.reserve(foldedSize);  // the keys point into it: it never moves
  for (SortKey& key : keys) {
    if (!hasCapital(key.name)) continue;
    const size_t start = folded.size();
    for (const char* p = key.name; *p; ++p) folded.push_back(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    folded.push_back('\0');
    key.folded = folded.data() + start;
  }
  std::sort(keys.begin(), keys.end());
  search->order.resize(count);
  for (size_t i = 0; i < count; ++i) search->order[i] = keys[i].entry;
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
  if (search == nullptr || search->next >= search->order.size()) return 1;
  const uint32_t i = search->order[search->next++];
  if (search->nameStarts.empty()) {
    out = search->entries[i];
  } else {
    out = FileInfo();
    out.name = search->names.c_str() + search->nameStarts[i];
  }
  return 0;
}

void findClose(DirSearch* search) { delete search; }

}  // namespace host
