#include "base/scan.h"

void Scanner::skipCommand() {
  const char* p = cursor + 1;
  while (*p != '\0') {
    if (*p == '`') {
      if (p[1] != '`') {
        ++p;
        break;
      }
      p += 2;
      continue;
    }
    p += characterSize(p);
  }
  advance(static_cast<int>(p - cursor));
}
