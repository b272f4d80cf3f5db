// Walking a command text character by character, double quotes tracked and
// double-byte characters stepped over whole.
#pragma once

#include <cstring>

#include "base/string.h"

// Copies `text` to `out`; where a character of `starters` begins,
// `construct`(p, quoted) may handle what stands there: it returns 1 with
// `p` moved past it, 0 to copy the character, or -1 to stop the walk. Plain
// bytes are copied in runs, so a long text costs one copy. 0, or -1.
template <typename Construct>
int walkText(const char* text, const char* starters, String& out,
             Construct construct) {
  bool quoted = false;
  const char* p = text;
  const char* literal = text;
  while (*p) {
    if (std::strchr(starters, *p)) {
      out.append(literal, static_cast<int>(p - literal));
      int handled = construct(p, quoted);
      if (handled < 0) return -1;
      literal = p;
      if (handled > 0) continue;
    }
    if (*p == '"') quoted = !quoted;
    p += characterSize(p);
  }
  out.append(literal, static_cast<int>(p - literal));
  return 0;
}
