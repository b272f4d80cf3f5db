// The list of directory entries that a pattern with "*" or "?" names.
#pragma once

#include "base/vector.h"

// Appends one FileStatus per match to `out`, in search order. Each name keeps
// the pattern's directory part as typed. A pattern without "*" or "?"
// appends nothing. Always 0.
int expandWildcard(const char* pattern, Vector& out);
// expandWildcard, then the whole of `out` sorted by name ignoring case with
// duplicate names removed.
int expandWildcardSorted(const char* pattern, Vector& out);
