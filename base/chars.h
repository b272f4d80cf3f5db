// The ASCII character classes every walk over text asks; bytes 0x80-0xFF
// belong to none of them.
#pragma once

inline bool isWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isDecimalDigit(int c) { return c >= '0' && c <= '9'; }
// Letters, digits and "_": the characters of a ~name or a $name.
inline bool isNameChar(int c) { return isAsciiLetter(c) || isDecimalDigit(c) || c == '_'; }

