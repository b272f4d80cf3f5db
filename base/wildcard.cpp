#include "base/wildcard.h"

#include <new>

#include "base/dir_iterator.h"
#include "base/paths.h"
#include "base/writer.h"
#include "platform/host.h"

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

// A pattern's directory part, as typed, ends at `directoryEnd` (0 when
// there is none); dot names are listed when the name part asks for them.
// "dir/*/" names the same entries as "dir/*": `trailing` says the pattern
// is to be searched without its last separator.
struct PatternParts {
  int directoryEnd;
  bool dotNamesWanted;
  bool trailing;
};

PatternParts partsOf(const char* pattern) {
  const int end = findLastOf(pattern, "/\\:") + 1;
  return {end, pattern[end] == '.', end > 0 && pattern[end] == '\0'};
}

}  // namespace

int expandWildcard(const char* pattern, Vector& out) {
  if (!hasWildcard(pattern)) return 0;
  const PatternParts parts = partsOf(pattern);
  if (parts.trailing) return expandWildcard(String(pattern, parts.directoryEnd - 1).text(), out);
  const String directoryPart(pattern, parts.directoryEnd);
  DirIterator entry;
  for (entry.findFirst(pattern, AnyEntry); entry.more(); entry.next()) {
    if (!listed(entry.name, parts.dotNamesWanted)) continue;
    FileStatus* status = statusOf(entry, directoryPart);
    if (out.appendAmortized(status) != 0) delete status;
  }
  return 0;
}

namespace {

// True when the list is in strictly ascending order (so without a name
// twice): the host hands a search's entries out in this order, so one
// pattern's matches need no second sort.
bool strictlyAscending(Vector& list) {
  for (int i = 1; i < list.count(); ++i)
    if (static_cast<Comparable*>(list.at(i - 1))->compare(*static_cast<Comparable*>(list.at(i))) >= 0) return false;
  return true;
}

}  // namespace

int expandWildcardSorted(const char* pattern, Vector& out) {
  if (expandWildcard(pattern, out) == 0 && !strictlyAscending(out)) {
    out.sort();
    out.unique();
  }
  return 0;
}

bool NameList::add(const char* prefix, int prefixLength, const char* name) {
  try {
    starts.push_back(static_cast<uint32_t>(text.size()));
    text.append(prefix, static_cast<size_t>(prefixLength)).append(name).push_back('\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool skipsUnwritableName(const String& name) {
  const char* p = name.text();
  while (*p != '\0' && !(characterSize(p) == 1 && (*p == '\\' || *p == '"'))) p += characterSize(p);
  if (*p == '\0') return false;
  const int StandardError = 2;
  String shown = host::isDevice(StandardError) ? caretName(name.text()) : name;
  conErr.write(shown.text()).write(": name can't be written in a command line, skipped.\n");
  return true;
}

bool expandWildcardNames(const char* pattern, NameList& out, int* skipped) {
  if (!hasWildcard(pattern)) return true;
  const PatternParts parts = partsOf(pattern);
  if (parts.trailing) return expandWildcardNames(String(pattern, parts.directoryEnd - 1).text(), out, skipped);
  DirIterator entry;
  for (entry.findNames(pattern); entry.more(); entry.next()) {
    if (!listed(entry.name, parts.dotNamesWanted)) continue;
    if (skipsUnwritableName(entry.name)) {
      if (skipped != nullptr) ++*skipped;
      continue;
    }
    if (!out.add(pattern, parts.directoryEnd, entry.name.text())) return false;
  }
  return true;
}
