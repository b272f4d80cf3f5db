// The byte string of the whole system: a shared, reference-counted
// representation with copy-on-write, and the double-byte (Shift-JIS) aware
// text functions everything else relies on.
#pragma once

#include <cstdint>

#include <cstring>

#include "base/chars.h"
#include "base/object.h"
#include "base/scan.h"
#include "platform/text.h"

// 16-bit text hash: h = (h << 1) ^ byte, bytes sign-extended. It fixes the
// listing order of every table, so the wrap is part of its meaning.
uint16_t hashText(const char* s);
uint16_t hashTextNoCase(const char* s);

// First index at or after `from` where a character of `set` begins, or -1.
int findFirstOf(const char* text, const char* set, int from = 0);
// Last such index, or -1.
int findLastOf(const char* text, const char* set, int from = 0);

// The number at the start of a text as the C atoi reads it (white space,
// a sign, digits, then anything), 0 when there is none. Saturates at the
// int limits instead of overflowing.
int decimalPrefix(const char* text);

// Character mappings for String::mapChars; 0 deletes the byte.
inline int backslashToSlash(int c) { return c == '\\' ? '/' : c; }
inline int slashToBackslash(int c) { return c == '/' ? '\\' : c; }
inline int removeQuote(int c) { return c == '"' ? 0 : c; }
inline int toLowerAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
inline int toUpperAscii(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Case-insensitive ASCII comparison; null counts as the empty text.
int compareNoCaseText(const char* a, const char* b);

struct StringRep {
  int refs;
  int length;
  int capacity;
  // Capacity bytes, the terminator and one spare byte follow. Declared with
  // one element, the form every compiler's bounds checks take for an array
  // that runs on past the end of its record.
  char text[1];
};


// The representation every empty String shares, recognised by address.
extern StringRep emptyRep;

class String : public Comparable {
 public:
  // The copies, assignments and destructions of the shared block are
  // inline: texts are copied everywhere.
  String() : rep(&emptyRep) {}
  String(const char* s);  // NOLINT: implicit on purpose, texts are values
  String(const char* p, int count);
  String(const String& other) : Comparable(), rep(other.rep) {
    if (rep != &emptyRep) ++rep->refs;
  }
  ~String() override { releaseBlock(rep); }

  String& operator=(const String& other) {
    StringRep* taken = other.rep;
    if (taken != &emptyRep) ++taken->refs;
    releaseBlock(rep);
    rep = taken;
    return *this;
  }
  String& operator=(const char* s) { return assign(s); }
  String& assign(const char* s);
  // Exactly `count` bytes of any value; 0 or -1 when no memory.
  int assign(const void* p, int count);

  Object* clone() const override;
  int compare(const Comparable& other) const override;
  virtual int compareText(const char* s) const;
  virtual uint16_t hashValue() const;

  const char* text() const { return rep->text; }
  int length() const { return rep->length; }
  bool empty() const { return rep->length == 0; }
  char operator[](int i) const { return rep->text[i]; }
  char lastChar() const;
  bool isEmptyRep() const;

  void release() {
    releaseBlock(rep);
    rep = &emptyRep;
  }
  int makeUnique();
  int reserve(int n);

  String& insert(int pos, const char* p, int count);
  String& append(const char* s);
  String& append(const String& s);
  String& append(const char* p, int count);
  String& append(char c);
  // The decimal digits of n, a "-" before a negative one. A caller whose
  // number wraps at 16 bits (a status, a counter) passes it as int16_t.
  String& appendNumber(int n);
  String& prepend(char c);
  String& eraseFirst();
  String& eraseLast();
  int truncate(int n);
  // Blanks off both ends; a text without them stays as it is (and shared).
  String& trim() {
    if (rep->length == 0 || (!isWhiteSpace(static_cast<unsigned char>(rep->text[0])) &&
                             !isWhiteSpace(static_cast<unsigned char>(rep->text[rep->length - 1]))))
      return *this;
    return trimEnds();
  }
  int mapChars(int (*fn)(int));

  // The first word (to white space outside double quotes, and outside
  // backquoted commands with `backquotes`) and the trimmed rest.
  void splitWord(String& word, String& rest, bool backquotes = false) const;
  // Where that first word starts and ends, as byte offsets.
  void wordBounds(int& start, int& end, bool backquotes = false) const;
  // Cuts at the first of `delimiters` outside double quotes (and, with
  // `singleQuotes`, outside single-quoted spans: command text; a list that
  // a value holds says no); the delimiter or 0.
  int splitAt(const char* delimiters, String& head, String& rest, bool singleQuotes = false) const;

  int compareNoCase(const char* s) const;
  int compareNoCase(const String& s) const { return compareNoCase(s.text()); }
  bool startsWith(const char* p) const;
  bool startsWith(const String& p) const { return startsWith(p.text()); }
  bool startsWithNoCase(const char* p) const;
  bool startsWithNoCase(const String& p) const {
    return startsWithNoCase(p.text());
  }
  bool endsWith(const char* suffix) const;
  // True when the last character is `c`, a character of one byte: the
  // last byte is looked at first.
  bool endsWithChar(char c) const {
    if (rep->length == 0 || rep->text[rep->length - 1] != c) return false;
    const char text[2] = {c, '\0'};
    return endsWith(text);
  }
  bool endsWithNoCase(const char* suffix) const;
  bool endsWithNoCase(const String& s) const {
    return endsWithNoCase(s.text());
  }

  bool operator==(const char* s) const { return compareText(s) == 0; }
  bool operator!=(const char* s) const { return compareText(s) != 0; }
  bool operator==(const String& s) const { return compareText(s.text()) == 0; }
  bool operator!=(const String& s) const { return compareText(s.text()) != 0; }

 private:
  String& trimEnds();
  static void releaseBlock(StringRep* block) {
    if (block != &emptyRep && --block->refs <= 0) freeBlock(block);
  }
  static void freeBlock(StringRep* block);
  bool writableBlock(int needed);
  StringRep* rep;
};

// A name as it may be written to a terminal: each control byte (00h-1Fh
// and 7Fh) as ^X (Esc as ^[, 7Fh as ^?), every other byte as it is, so a
// file name can never move the cursor, clear the screen or set a title.
// Into files and pipes names go as they are: callers apply it only when
// the destination is a terminal.
String caretName(const char* name);

// A String that compares and hashes without regard to ASCII letter case.
class NoCaseString : public String {
 public:
  using String::String;
  NoCaseString(const String& s) : String(s) {}  // NOLINT
  int compare(const Comparable& other) const override;
  int compareText(const char* s) const override;
  uint16_t hashValue() const override;
};

// Calls take(item) with each part of `text` cut at `delimiter` outside
// double quotes, as repeated splitAt calls would give them, until take
// returns false or the text ends. One pass, however many items there are.
// The text is a value (a list of folders or colours): a "'" in it is a
// character of a name.
template <typename Take>
void eachItem(const char* text, char delimiter, Take take) {
  for (;;) {
    const char* found = findOutside(text, false, [&](char c) { return c == delimiter; }, false);
    int end = found != nullptr ? static_cast<int>(found - text) : static_cast<int>(std::strlen(text));
    if (!take(String(text, end)) || text[end] == '\0') return;
    text += end + 1;
  }
}
