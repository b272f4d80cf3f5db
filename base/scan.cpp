#include "base/scan.h"

// The walk of seek, written as one loop over local state: it reads every
// byte of a long line, once for each splitter.
bool Scanner::seek(const char* set) {
  bool wanted[128] = {};
  for (const char* c = set; *c != '\0'; ++c) wanted[static_cast<unsigned char>(*c) & 0x7F] = true;
  const bool stopAtCommands = wanted[static_cast<unsigned char>('`')];
  const char* p = cursor;
  int size = bytes;
  char before = last;
  bool found = false;
  while (*p != '\0') {
    const auto c = static_cast<unsigned char>(*p);
    if (state.command) {
      state.command = c != '`';
    } else if (c == '`' && state.commands) {
      if (size == 1 && stopAtCommands) {
        found = true;
        break;
      }
      state.command = true;
    } else if (c == '"') {
      state.quoted = !state.quoted;
    } else if (size == 1 && !state.quoted && c < 0x80 && wanted[c]) {
      found = true;
      break;
    }
    before = p[size - 1];
    p += size;
    size = *p != '\0' ? characterSize(p) : 0;
  }
  cursor = p;
  bytes = size;
  last = before;
  return found;
}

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
