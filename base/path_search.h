// Finding the entry a path names, letter case aside, by a status call or a
// directory search.
#pragma once

#include "base/string.h"

// 1 when nothing matches the path, 0 when an entry does. A name that exists
// as written costs one status call; the directory is searched only for a
// pattern, or to find the name in another letter case.
int pathMissing(const char* path);
// 0 when an entry matches `path` (letter case aside, as pathMissing); its
// last part is then the entry's name as the directory holds it. -1 when
// none matches.
int takeEntryName(String& path);
