// What a character is: the one character walk of the whole system. The
// shell's text functions, the line editor and the host layer's conversions
// of paths and command lines all step with characterSize, so a byte that
// belongs to a character (a double-byte trail byte equal to "\" or "|",
// say) never acts as a character of its own anywhere.
//
// Three encodings: Shift-JIS, where a lead byte and the byte after it form
// a character and every byte takes one column; UTF-8, where a character is
// a grapheme cluster (a base and its combining marks, an emoji with its
// joiners and modifiers) of 0, 1 or 2 columns; and a single-byte code page
// (a Windows console's 437, 850 or 1252), where every byte is a character
// of one column. The host picks one from its locale or its console at
// start-up. It lies below everything, since the host's own conversions of
// paths and command lines walk text with it too.
#pragma once

#include <string>

enum class TextEncoding { ShiftJis, Utf8, SingleByte };

namespace detail {
// Read by the inline walk below; set through setTextEncoding.
extern bool utf8Text;
extern bool doubleByteText;
int utf8CharacterSize(const char* p);
}  // namespace detail

// Shift-JIS until the host chooses.
inline TextEncoding textEncoding() {
  if (detail::utf8Text) return TextEncoding::Utf8;
  return detail::doubleByteText ? TextEncoding::ShiftJis : TextEncoding::SingleByte;
}
void setTextEncoding(TextEncoding encoding);

// The encoding a locale gives, read as every terminal program reads it:
// LC_ALL, else LC_CTYPE, else LANG, unset or empty ones skipped. A name
// whose code set is UTF-8 ("C.UTF-8", "en_US.utf8") gives UTF-8; any other
// name, and no name at all, gives Shift-JIS.
TextEncoding encodingOfLocale(const char* lcAll, const char* lcCtype, const char* lang);

// A Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC) forms one character with
// the byte after it.
inline bool isLeadByte(int c) {
  return static_cast<unsigned char>((c ^ 0x20) + 0x5F) < 0x3C;
}

// A Shift-JIS trail byte (0x40-0x7E, 0x80-0xFC): after a lead byte it
// completes the character.
inline bool isTrailByte(int c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// A lead byte of the walk in force: of Shift-JIS in Shift-JIS, none in a
// single-byte code page or in UTF-8.
inline bool startsDoubleByte(int c) { return !detail::utf8Text && detail::doubleByteText && isLeadByte(c); }

// How many bytes the character at p has. Every walk over text steps with
// it. Shift-JIS: 2 for a lead byte followed by a trail byte, else 1.
// A single-byte code page: 1. UTF-8: the bytes of the grapheme cluster; a
// control character and a byte that is not valid UTF-8 are characters of
// their own.
inline int characterSize(const char* p) {
  const auto c = static_cast<unsigned char>(p[0]);
  if (!detail::utf8Text) return (detail::doubleByteText && isLeadByte(c) && p[1]) ? 2 : 1;
  if (c < 0x20 || c == 0x7F) return 1;
  // Nothing but a non-ASCII byte can extend an ASCII character.
  if (c < 0x80 && static_cast<unsigned char>(p[1]) < 0x80) return 1;
  return detail::utf8CharacterSize(p);
}

// One character as the walk cuts it, with what a screen makes of it.
struct CharacterShape {
  int size;      // bytes, at least 1
  int width;     // columns a terminal gives it when it is written as it is
  // Shown as U+FFFD, one column wide, by the line editor: a byte that is
  // not UTF-8, a control or format character a terminal may act on or not
  // show, and a character that begins with marks or anything else that
  // shows nothing of its own (a terminal would put it on the character
  // before).
  bool standIn;
};

// The character at p within the first `available` bytes (a NUL ends the
// text sooner); `available` must be at least 1. A control character
// (below 0x20, and DEL) is one byte one column wide in both encodings: the
// editor shows it as "^" and a letter, a listing writes it as it is.
CharacterShape characterShape(const char* p, int available);

// Columns a text takes when it is written as it is: the widths of its
// characters added up (the bytes of a Shift-JIS text).
int textWidth(const char* text);

// The stand-in a screen shows for a character whose shape says standIn.
constexpr const char* StandInCharacter = "\xEF\xBF\xBD";

// How changeLetterCase changes a text: every letter to upper or lower
// case, or the first letter to title case and every letter after it to
// lower case.
enum class LetterCase { Upper, Lower, Capitalized };

// The `length` bytes at `text` with their letters changed: in UTF-8 by
// utf8proc's case mappings, one code point for one (U+00DF becomes
// U+1E9E, a capital sigma always the small one); in the other encodings ASCII
// letters only, walked by characters, so a Shift-JIS character (whose
// trail byte may equal a letter) stays as it is. Bytes that are not UTF-8
// are kept unchanged.
std::string changeLetterCase(const char* text, int length, LetterCase to);

// The host's rule: true where single quotes group a word for the shell as
// they do for the host's interpreter; the Windows console host keeps the
// DOS rule (only double quotes).
constexpr bool singleQuotesGroup() {
#ifdef _WIN32
  return false;
#else
  return true;
#endif
}

// True when the "'" at `at` has a partner that closes its span (before a
// line feed): the next "'" when the rest of the line then pairs its double
// quotes as a POSIX shell pairs them (so '"' is a span), else a "'" later
// on the line outside double quotes. The shell's splitters and the host's
// command lines pair them alike.
bool singleQuoteCloses(const char* at);
