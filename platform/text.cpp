#include "platform/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace detail {
bool utf8Text = false;
bool doubleByteText = true;
}  // namespace detail

void setTextEncoding(TextEncoding encoding) {
  detail::utf8Text = encoding == TextEncoding::Utf8;
  detail::doubleByteText = encoding == TextEncoding::ShiftJis;
}

namespace {

// "UTF-8", "utf8" and the like, letter case and hyphens ignored.
bool namesUtf8(const char* codeSet, const char* end) {
  const char* wanted = "utf8";
  for (const char* p = codeSet; p < end; ++p) {
    if (*p == '-') continue;
    char c = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
    if (*wanted == '\0' || c != *wanted) return false;
    ++wanted;
  }
  return *wanted == '\0';
}

// The code set follows the first dot, up to a "@" modifier; a name without
// a dot may be a code set alone (LC_CTYPE=UTF-8, as some hosts set it).
bool localeIsUtf8(const char* name) {
  const char* dot = std::strchr(name, '.');
  const char* codeSet = dot != nullptr ? dot + 1 : name;
  const char* modifier = std::strchr(codeSet, '@');
  return namesUtf8(codeSet, modifier != nullptr ? modifier : codeSet + std::strlen(codeSet));
}

// Longer than any text the walk meets.
const int Unbounded = 1 << 30;

// The code point at p (at most `available` bytes), and its bytes; 0 when
// the bytes there are not UTF-8 or the text ends.
int decode(const char* p, int available, utf8proc_int32_t& codePoint) {
  if (available <= 0 || *p == '\0') return 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(p),
                                  std::min(available, 4), &codePoint);
  return n > 0 ? static_cast<int>(n) : 0;
}

bool isAsciiControl(utf8proc_int32_t c) { return c < 0x20 || c == 0x7F; }

int boundClass(utf8proc_int32_t c) { return utf8proc_get_property(c)->boundclass; }

// A code point that continues the character before it (a combining mark,
// a joiner); standing first it has no character to join on the screen.
bool continuesCharacter(int boundclass) {
  return boundclass == UTF8PROC_BOUNDCLASS_EXTEND || boundclass == UTF8PROC_BOUNDCLASS_ZWJ ||
         boundclass == UTF8PROC_BOUNDCLASS_SPACINGMARK || boundclass == UTF8PROC_BOUNDCLASS_E_MODIFIER;
}

// A cluster takes the columns of its code points added up, at most two: a
// combining mark adds none, a flag's two letters and a half-width voiced
// mark add theirs. The vowels and finals of a Hangul syllable add none, and
// a pictograph with the emoji presentation selector takes two.
CharacterShape utf8Shape(const char* p, int available) {
  utf8proc_int32_t first = 0;
  const int firstSize = decode(p, available, first);
  if (firstSize == 0) return {1, 1, true};
  if (isAsciiControl(first)) return {1, 1, false};
  const utf8proc_property_t* property = utf8proc_get_property(first);
  int width = utf8proc_charwidth(first);
  // A control or format character stands alone; an invisible one, and
  // every C1 control, is shown by a stand-in.
  if (property->boundclass == UTF8PROC_BOUNDCLASS_CONTROL) {
    bool invisible = property->category == UTF8PROC_CATEGORY_CC || width == 0;
    return {firstSize, width, invisible};
  }
  const bool pictograph = property->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
  bool presentation = false;
  int size = firstSize;
  utf8proc_int32_t last = first;
  utf8proc_int32_t state = 0;
  for (;;) {
    utf8proc_int32_t next = 0;
    const int nextSize = decode(p + size, available - size, next);
    if (nextSize == 0 || isAsciiControl(next)) break;
    if (utf8proc_grapheme_break_stateful(last, next, &state)) break;
    size += nextSize;
    const int nextClass = boundClass(next);
    if (nextClass != UTF8PROC_BOUNDCLASS_V && nextClass != UTF8PROC_BOUNDCLASS_T)
      width += utf8proc_charwidth(next);
    if (next == 0xFE0F) presentation = true;
    last = next;
  }
  if (pictograph && presentation) width = 2;
  width = std::min(width, 2);
  // Marks without a base, or a first code point that shows nothing of its
  // own (a format character put before a number): the screen would put
  // them on whatever stands before.
  const bool standIn = utf8proc_charwidth(first) == 0 || continuesCharacter(property->boundclass);
  return {size, width, standIn};
}

}  // namespace

TextEncoding encodingOfLocale(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* name : {lcAll, lcCtype, lang}) {
    if (name == nullptr || *name == '\0') continue;
    return localeIsUtf8(name) ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
  }
  return TextEncoding::ShiftJis;
}

int detail::utf8CharacterSize(const char* p) { return utf8Shape(p, Unbounded).size; }

CharacterShape characterShape(const char* p, int available) {
  if (detail::utf8Text) return utf8Shape(p, available);
  const int size = available >= 2 && startsDoubleByte(static_cast<unsigned char>(p[0])) && p[1] ? 2 : 1;
  return {size, size, false};
}

int textWidth(const char* text) {
  if (!detail::utf8Text) return static_cast<int>(std::strlen(text));
  int width = 0;
  for (const char* p = text; *p != '\0';) {
    const CharacterShape shape = utf8Shape(p, Unbounded);
    width += shape.width;
    p += shape.size;
  }
  return width;
}

namespace {

bool isLetter(utf8proc_int32_t c) {
  const utf8proc_category_t category = utf8proc_category(c);
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}

// One letter in its new case; `first` says whether a letter came before.
utf8proc_int32_t mappedLetter(utf8proc_int32_t c, LetterCase to, bool& first) {
  if (!isLetter(c)) return c;
  const bool title = to == LetterCase::Capitalized && first;
  first = false;
  if (title) return utf8proc_totitle(c);
  return to == LetterCase::Upper ? utf8proc_toupper(c) : utf8proc_tolower(c);
}

std::string utf8Case(const char* text, int length, LetterCase to) {
  std::string out;
  bool first = true;
  for (int i = 0; i < length;) {
    utf8proc_int32_t c = 0;
    const int size = decode(text + i, length - i, c);
    if (size == 0) {
      out += text[i++];
      continue;
    }
    utf8proc_uint8_t bytes[4];
    const auto n = utf8proc_encode_char(mappedLetter(c, to, first), bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    i += size;
  }
  return out;
}

std::string asciiCase(const char* text, int length, LetterCase to) {
  std::string out(text, static_cast<size_t>(length));
  bool first = true;
  for (int i = 0; i < length;) {
    const int size = i + 1 < length ? characterSize(text + i) : 1;
    char& c = out[static_cast<size_t>(i)];
    const bool letter = size == 1 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    if (letter) {
      const bool upper = to == LetterCase::Upper || (to == LetterCase::Capitalized && first);
      c = static_cast<char>(upper ? (c & ~0x20) : (c | 0x20));
      first = false;
    }
    i += size;
  }
  return out;
}

}  // namespace

std::string changeLetterCase(const char* text, int length, LetterCase to) {
  if (detail::utf8Text) return utf8Case(text, length, to);
  return asciiCase(text, length, to);
}

namespace {

bool endsLine(const char* p) { return *p == '\0' || *p == '\n'; }

// The next `quote` on the line after `p`, or null.
const char* nextOnLine(const char* p, char quote) {
  for (p += characterSize(p); !endsLine(p); p += characterSize(p))
    if (*p == quote) return p;
  return nullptr;
}

// Whether the rest of the line reads as a POSIX shell reads it when the
// "'" at `at` opens a span that the next "'" closes: every double quote
// after that has its partner, and a "'" without one is a character.
bool pairsAsWritten(const char* at) {
  const char* p = nextOnLine(at, '\'');
  if (p == nullptr) return false;
  for (p += characterSize(p); !endsLine(p); p += characterSize(p)) {
    if (*p != '"' && *p != '\'') continue;
    const char* partner = nextOnLine(p, *p);
    if (partner != nullptr)
      p = partner;
    else if (*p == '"')
      return false;
  }
  return true;
}

}  // namespace

bool singleQuoteCloses(const char* at) {
  // '"' and 's/"//g' are spans, as written for any POSIX shell.
  if (pairsAsWritten(at)) return true;
  // Otherwise an apostrophe in a text ("don't say "it's"") pairs only
  // with a "'" outside the double quotes after it.
  bool quoted = false;
  for (const char* p = at + 1; !endsLine(p); p += characterSize(p)) {
    if (*p == '"')
      quoted = !quoted;
    else if (*p == '\'' && !quoted)
      return true;
  }
  return false;
}
