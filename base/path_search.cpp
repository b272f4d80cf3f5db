#include "base/path_search.h"

#include "base/dir_iterator.h"
#include "base/paths.h"
#include "base/wildcard.h"
#include "platform/host.h"

// A name the host has exactly costs one status call; the directory search,
// which also finds a name written in another letter case, runs only for a
// pattern or a name not found as written.
static bool existsAsWritten(const char* path) {
  if (!namesOneEntry(path)) return false;
  String expanded;
  expandPath(expanded, path);
  host::FileInfo info;
  return host::statPath(expanded.text(), info) == 0;
}

static const int AnyEntry = 0x37;

int pathMissing(const char* path) {
  if (existsAsWritten(path)) return 0;
  DirIterator search;
  // A wildcard's match counts only when a command line could name it.
  const bool pattern = hasWildcard(path);
  for (search.findFirst(path, AnyEntry); search.more(); search.next())
    if (!pattern || !skipsUnwritableName(search.name)) return 0;
  return 1;
}

int takeEntryName(String& path) {
  if (existsAsWritten(path.text())) return 0;
  DirIterator search;
  if (search.findFirst(path, AnyEntry) != 0) return -1;
  path.truncate(findLastOf(path.text(), "\\/") + 1);
  path.append(search.name);
  return 0;
}

bool isProgram(const String& path) {
  String expanded;
  expandPath(expanded, path.text());
  return host::startsAsProgram(expanded.text());
}

ProgramNames::ProgramNames(bool (*association)(const char*)) : associated(association) {
  const auto add = [this](const String& extension) {
    auto* kept = new String(extension);
    if (extensions.append(kept) != 0) delete kept;
  };
  const char* value = host::getEnv("PATHEXT");
  if (value == nullptr) {
    for (const char* extension : {".EXE", ".COM", ".BAT"}) add(String(extension));
    return;
  }
  eachItem(value, ';', [&](const String& part) {
    if (part.empty()) return false;
    add(part);
    return true;
  });
}

bool ProgramNames::named(const String& name) const {
  for (int i = 0; i < extensions.count(); ++i)
    if (name.endsWithNoCase(*extensions.stringAt(i))) return true;
  const int last = findLastOf(name.text(), "/\\.");
  return last >= 0 && name[last] == '.' && associated(name.text() + last + 1);
}
