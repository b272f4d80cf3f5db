/*
 * Rewrites quoted text in one pass, by counting adjacent quotes.
 */
#include "shell/tables.h"

void unquote(const char* src, String& dst) {
  dst.release();
  int quotes = 0;
  for (const char* p = src; p != nullptr && *p != '\0'; ++p) {
    if (*p == '"') {
      // Every second quote of a run is kept: three give one, four give two.
      if (++quotes % 2 == 0) dst.append('"');
      continue;
    }
    quotes = 0;
    if (*p == '\n')
      dst.append("$T");
    else
      dst.append(*p);
  }
}
