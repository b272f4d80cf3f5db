// Finding the entry a path names, letter case aside, by a status call or a
// directory search; the one walk over the directories of a PATH list; what
// the host would start.
#pragma once

#include "base/string.h"
#include "base/vector.h"

// 1 when nothing matches the path, 0 when an entry does. A name that exists
// as written costs one status call; the directory is searched only for a
// pattern, or to find the name in another letter case.
int pathMissing(const char* path);
// 0 when an entry matches `path` (letter case aside, as pathMissing); its
// last part is then the entry's name as the directory holds it. -1 when
// none matches.
int takeEntryName(String& path);

// Calls take(directory) with each directory of a PATH list, in order: the
// list cut at ";" outside double quotes, the quotes removed, empty items
// skipped (an item of only quotes names no directory, not the root), until
// take returns false. A null list has none.
template <typename Take>
void eachPathDirectory(const char* list, Take take) {
  if (list == nullptr) return;
  eachItem(list, ';', [&](const String& item) {
    String directory(item);
    directory.mapChars(removeQuote);
    return directory.empty() || take(directory);
  });
}

// A file a program start would run, by the host's rule (on POSIX an
// executable regular file; on Windows one the name or PATHEXT marks).
bool isProgram(const String& path);

// The one rule of which files run as programs, for the marks and colours
// of a listing and for the programs completion offers as a command word:
// a file (never a directory; the caller tells those apart) that the host
// marks executable, whose name ends with an extension of PATHEXT (".EXE",
// ".COM", ".BAT" while it is unset; ASCII case aside; the list stops at
// an empty item), or whose extension, the text behind its last dot as
// written, the shell opens through an association (`associated` says).
// PATHEXT is read once, when the object is made.
class ProgramNames {
 public:
  explicit ProgramNames(bool (*associated)(const char* extension));
  ProgramNames(const ProgramNames&) = delete;
  ProgramNames& operator=(const ProgramNames&) = delete;

  bool runs(const String& name, bool hostExecutable) const { return hostExecutable || named(name); }
  // By its name alone.
  bool named(const String& name) const;

 private:
  Vector extensions;
  bool (*associated)(const char*);
};
