#include "base/scan.h"

namespace {

// The bytes the walk of seek must look at for one set: the end, the quotes
// and the backquote, the set's members, and every byte that may begin or
// extend a character of several bytes in the current encoding. Any other
// byte is a character of one byte that changes nothing.
struct StopTable {
  const char* set = nullptr;
  bool utf8 = false;
  bool stop[256] = {};
  bool member[128] = {};
  bool commands = false;  // "`" is a member: stop at an opening backquote
};

// The tables of the last sets asked for, by the set's address (a set is a
// fixed text): the splitters of a line ask for a few sets, each many
// times over.
const StopTable& stopTableFor(const char* set) {
  static StopTable tables[8];
  static int next = 0;
  const bool utf8 = textEncoding() == TextEncoding::Utf8;
  for (const StopTable& table : tables)
    if (table.set == set && table.utf8 == utf8) return table;
  StopTable& table = tables[next];
  next = (next + 1) % 8;
  table.set = set;
  table.utf8 = utf8;
  for (int c = 0; c < 256; ++c) table.stop[c] = c >= 0x80 ? (utf8 || isLeadByte(c)) : false;
  table.stop[0] = table.stop[static_cast<unsigned char>('"')] = true;
  table.stop[static_cast<unsigned char>('`')] = true;
  table.stop[static_cast<unsigned char>('\'')] = true;
  for (bool& member : table.member) member = false;
  for (const char* c = set; *c != '\0'; ++c) {
    table.stop[static_cast<unsigned char>(*c)] = true;
    table.member[static_cast<unsigned char>(*c) & 0x7F] = true;
  }
  table.commands = table.member[static_cast<unsigned char>('`')];
  return table;
}

}  // namespace

// The walk of seek, written as one loop over local state: it reads every
// byte of a long line, once for each splitter. Runs of bytes that change
// nothing are passed a byte at a time without the walk's tests.
bool Scanner::seek(const char* set) {
  const StopTable& table = stopTableFor(set);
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
      if (table.utf8 && static_cast<unsigned char>(*q) >= 0x80) --q;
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
      if (size == 1 && table.commands) {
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
