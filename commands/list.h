// The list command (also ls): its order, its test for programs and its
// colours, open to the tests.
#pragma once

#include "base/dictionary.h"
#include "base/dir_iterator.h"
#include "base/writer.h"

enum ListSortKey { SortByName = 0, SortByTime = 1, SortBySize = 2 };

// Orders FileStatus records by name (byte for byte), by time (newest first)
// or by size (smallest first). Equal times or sizes fall back to the name,
// so the order never depends on the order the directory gave.
class ListComparator : public Comparator {
 public:
  int compare(Object* a, Object* b) override;
  int sortKey = SortByName;
  int reverse = 0;
};

// The seven colours, keyed in LS_COLORS by "fi", "di", "sy", "hi", "ex",
// "ro" and "ec" (written after every coloured name).
enum ListColor {
  ColorFile,
  ColorDirectory,
  ColorSystem,
  ColorHidden,
  ColorExecutable,
  ColorReadOnly,
  ColorEnd,
  ListColorCount
};

// The colours of one listing: the seven, and the "*suffix" patterns.
class ListPalette {
 public:
  ListPalette();  // the defaults
  ~ListPalette();
  ListPalette(const ListPalette&) = delete;
  ListPalette& operator=(const ListPalette&) = delete;

  // Reads LS_COLORS over the defaults: 0 when it is unset or was read to
  // its end, 1 after an entry it could not read (reported on `err`; the
  // entries before it stay in force). The keys of the host's usual format
  // (two letters such as "rs" or "ln", and "*.ext" patterns) are accepted
  // too; a pattern colours a file that no other rule claims.
  int load(Writer& err);
  const String& operator[](ListColor which) const { return colors[which]; }
  // The colour of an entry: directory, hidden, system, read-only,
  // executable, in that order, then a pattern, else the file colour.
  const String& colorFor(const FileStatus& item, bool executable) const;

 private:
  bool take(const String& key, const String& value);
  void addPattern(const String& key, const String& value);
  const String* patternColor(const String& name) const;

  String colors[ListColorCount];
  // "*.ext" patterns of LS_COLORS: the lower-case suffix to its colour.
  Dictionary* patterns = nullptr;
  int longestPattern = 0;
};

// 1 when the name alone makes a program (ProgramNames: an extension of
// PATHEXT, or a key of the suffix table exactly); else 0.
int isExecutable(const String& name);

