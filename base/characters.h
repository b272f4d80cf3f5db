// What a character is: the one character walk of the whole system. The
// shell's text functions and the host layer's conversions of paths and
// command lines all step with characterSize, so a byte that belongs to a
// character (a double-byte trail byte equal to "\" or "|", say) never acts
// as a character of its own anywhere. Another encoding is added here,
// behind the same entry point. Free of the rest of base/, so that
// platform/ can use it too.
#pragma once

// A Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC) forms one character with
// the byte after it.
inline bool isLeadByte(int c) {
  return static_cast<unsigned char>((c ^ 0x20) + 0x5F) < 0x3C;
}

// How many bytes the character at p has: 2 for a lead byte followed by a
// trail byte, else 1. Every walk over text steps with it.
inline int characterSize(const char* p) {
  return (isLeadByte(static_cast<unsigned char>(p[0])) && p[1]) ? 2 : 1;
}
