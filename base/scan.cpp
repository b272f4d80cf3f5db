#include "base/scan.h"

SeekSet::SeekSet(const char* members) {
  for (int utf8 = 0; utf8 < 2; ++utf8) {
    Table& table = tables[utf8];
    for (int c = 0x80; c < 256; ++c) table.stop[c] = utf8 != 0 || isLeadByte(c);
    table.stop[0] = table.stop[static_cast<unsigned char>('"')] = true;
    table.stop[static_cast<unsigned char>('`')] = true;
    table.stop[static_cast<unsigned char>('\'')] = true;
    for (const char* c = members; *c != '\0'; ++c) {
      table.stop[static_cast<unsigned char>(*c)] = true;
      table.member[static_cast<unsigned char>(*c) & 0x7F] = true;
    }
  }
  commands = tables[0].member[static_cast<unsigned char>('`')];
}

// The walk of seek, written as one loop over local state: it reads every
// byte of a long line, once for each splitter. Runs of bytes that change
// nothing are passed a byte at a time without the walk's tests.
bool Scanner::seek(const SeekSet& set) {
  const bool utf8 = textEncoding() == TextEncoding::Utf8;
  const SeekSet::Table& table = set.tables[utf8 ? 1 : 0];
  const char* p = cursor;
  int size = bytes;
  char before = last;
  int beforeSize = lastSize;
  bool found = false;
  while (*p != '\0') {
    const auto c = static_cast<unsigned char>(*p);
    if (size == 1 && !table.stop[c]) {
      const char* q = p + 1;
      while (!table.stop[static_cast<unsigned char>(*q)]) ++q;
      // In UTF-8 a byte of several may extend the character before it:
      // that one is walked in full.
      if (utf8 && static_cast<unsigned char>(*q) >= 0x80) --q;
      if (q > p) {
        before = q[-1];
        beforeSize = 1;
        p = q;
        size = *p != '\0' ? characterSize(p) : 0;
        continue;
      }
    }
    if (state.command) {
      state.command = c != '`';
    } else if (state.single) {
      state.single = c != '\'';
    } else if (c == '`' && state.commands) {
      if (size == 1 && set.commands) {
        found = true;
        break;
      }
      state.command = true;
    } else if (c == '"') {
      state.quoted = !state.quoted;
    } else if (c == '\'' && !state.quoted && state.singles && singleQuoteCloses(p)) {
      state.single = true;
    } else if (size == 1 && !state.quoted && c < 0x80 && table.member[c]) {
      found = true;
      break;
    }
    before = p[size - 1];
    beforeSize = size;
    p += size;
    size = *p != '\0' ? characterSize(p) : 0;
  }
  cursor = p;
  bytes = size;
  last = before;
  lastSize = beforeSize;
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
  lastSize = 1;
  advance(static_cast<int>(p - cursor));
}
