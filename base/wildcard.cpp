/*
 * Turns a wildcard pattern into FileStatus objects that the caller's list owns. The directory scan
 * yields bare names, so the pattern's directory part is put back in front of each one. The sorted
 * form runs the plain one first, then orders the list.
 */
#include "base/wildcard.h"

#include <new>

#include "base/dir_iterator.h"

namespace {

// Read-only, hidden, system, directory and archive: every entry.
const int AnyEntry = 0x37;

// "." is never listed; other dot names only when the pattern asks for them.
bool listed(const String& name, bool dotNamesWanted) {
  if (name[0] != '.') return true;
  return dotNamesWanted && name != ".";
}

FileStatus* statusOf(const DirIterator& entry, const String& directoryPart) {
  auto* status = new (std::nothrow) FileStatus;
  if (status == nullptr) return nullptr;
  status->name = directoryPart;
  status->name.append(entry.name);
  status->attributes = static_cast<uint32_t>(entry.attributes) & 0xFFFF;
  status->size = entry.size;
  status->modified = entry.modified;
  status->executable = entry.executable;
  return status;
}

}  // namespace

int expandWildcard(const char* pattern, Vector& out) {
  if (findFirstOf(pattern, "*?") < 0) return 0;
  const int separator = findLastOf(pattern, "/\\:");
  bool dotNamesWanted = pattern[0] == '.';
  String directoryPart;
  if (separator >= 0) {
    // "dir/*/" names the same entries as "dir/*".
    if (pattern[separator + 1] == '\0') return expandWildcard(String(pattern, separator).text(), out);
    dotNamesWanted = pattern[separator + 1] == '.';
    directoryPart.assign(pattern, separator + 1);
  }
  DirIterator entry;
  for (entry.findFirst(pattern, AnyEntry); entry.more(); entry.next()) {
    if (!listed(entry.name, dotNamesWanted)) continue;
    FileStatus* status = statusOf(entry, directoryPart);
    // A null status is refused with -2 and deleting it does nothing; an entry that finds no room
    // is freed here and the scan goes on.
    if (out.appendAmortized(status) != 0) delete status;
  }
  return 0;
}

int expandWildcardSorted(const char* pattern, Vector& out) {
  if (expandWildcard(pattern, out) == 0) {
    out.sort();
    out.unique();
  }
  return 0;
}
