#include "base/string.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "base/scan.h"

StringRep emptyRep = {1, 0, 1, {0}};

// ---- Free text functions --------------------------------------------------

static uint16_t hashWith(const char* s, bool foldCase) {
  uint16_t h = 0;
  if (!s) return 0;
  for (; *s; ++s) {
    int c = static_cast<unsigned char>(*s);
    if (foldCase) c = toLowerAscii(c);
    int16_t extended = static_cast<int8_t>(static_cast<unsigned char>(c));
    h = static_cast<uint16_t>((h << 1) ^ static_cast<uint16_t>(extended));
  }
  return h;
}

uint16_t hashText(const char* s) { return hashWith(s, false); }
uint16_t hashTextNoCase(const char* s) { return hashWith(s, true); }

int decimalPrefix(const char* text) {
  const long long Limit = 1LL << 31;
  while (isWhiteSpace(static_cast<unsigned char>(*text))) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; isDecimalDigit(*text); ++text)
    if (value < Limit) value = value * 10 + (*text - '0');
  if (negative) return value >= Limit ? INT_MIN : static_cast<int>(-value);
  return value >= Limit ? INT_MAX : static_cast<int>(value);
}

// True when the character of `size` bytes at p is a member of `set`.
static bool inSet(const char* p, int size, const char* set) {
  for (const char* s = set; *s; s += characterSize(s)) {
    int memberSize = characterSize(s);
    if (memberSize == size && std::memcmp(s, p, size) == 0) return true;
  }
  return false;
}

// True when every member of the set is a character of one byte.
static bool oneByteMembers(const char* set) {
  for (const char* s = set; *s; ++s)
    if (characterSize(s) != 1) return false;
  return true;
}

int findFirstOf(const char* text, const char* set, int from) {
  if (!text || !set) return -1;
  if (oneByteMembers(set)) {
    // No byte of the set anywhere: no member either, found without the
    // walk. Otherwise the walk decides, since a byte of the set may lie
    // inside a character of several bytes.
    if (std::strpbrk(text + from, set) == nullptr) return -1;
    bool member[256] = {};
    for (const char* s = set; *s; ++s) member[static_cast<unsigned char>(*s)] = true;
    for (int i = from; text[i];) {
      int size = characterSize(text + i);
      if (size == 1 && member[static_cast<unsigned char>(text[i])]) return i;
      i += size;
    }
    return -1;
  }
  for (int i = from; text[i];) {
    int size = characterSize(text + i);
    if (inSet(text + i, size, set)) return i;
    i += size;
  }
  return -1;
}

int findLastOf(const char* text, const char* set, int from) {
  int last = -1;
  for (int i = findFirstOf(text, set, from); i >= 0;
       i = findFirstOf(text, set, i + 1)) {
    last = i;
  }
  return last;
}


int compareNoCaseText(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;; ++a, ++b) {
    int x = toLowerAscii(static_cast<unsigned char>(*a));
    int y = toLowerAscii(static_cast<unsigned char>(*b));
    if (x != y || x == 0) return x - y;
  }
}

static int compareBytes(const char* a, const char* b) {
  return std::strcmp(a ? a : "", b ? b : "");
}

// ---- Blocks ---------------------------------------------------------------

static size_t blockSize(int capacity) {
  return offsetof(StringRep, text) + static_cast<size_t>(capacity) + 2;
}

namespace {

// Small blocks let go of, kept for the next small text: most texts a
// statement makes are short and live as long as the statement, so a
// script's every line would otherwise cost allocations and releases. A
// sanitizer build keeps none, so that it sees every use of a released
// block.
class KeptBlocks {
 public:
  // A kept block with room for `capacity` bytes, or null.
  StringRep* take(int capacity) {
    for (int i = count_; i-- > 0;) {
      StringRep* block = blocks_[i];
      if (block->capacity < capacity) continue;
      blocks_[i] = blocks_[--count_];
      return block;
    }
    return nullptr;
  }
  // False when the block is not kept (it is to be released).
  bool keep(StringRep* block) {
    if (!Enabled || block->capacity > Largest || count_ == Room) return false;
    blocks_[count_++] = block;
    return true;
  }
  static bool small(int capacity) { return Enabled && capacity <= Largest; }

 private:
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool Enabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  static constexpr bool Enabled = false;
#else
  static constexpr bool Enabled = true;
#endif
#else
  static constexpr bool Enabled = true;
#endif
  static constexpr int Largest = 64;
  static constexpr int Room = 8;
  StringRep* blocks_[Room] = {};
  int count_ = 0;
};

// Initialised as a constant, before any string is made.
KeptBlocks keptBlocks;

}  // namespace

// A new private block holding `count` bytes of p, capacity count + 16 (a
// kept block may be larger: its room past that goes unused).
static StringRep* newBlock(const char* p, int count) {
  int capacity = count + 16;
  StringRep* rep = KeptBlocks::small(capacity) ? keptBlocks.take(capacity) : nullptr;
  if (rep == nullptr) rep = static_cast<StringRep*>(std::malloc(blockSize(capacity)));
  if (!rep) return nullptr;
  rep->capacity = capacity;
  rep->refs = 1;
  rep->length = count;
  if (count > 0) std::memcpy(rep->text, p, count);
  rep->text[count] = 0;
  return rep;
}

// ---- Construction and assignment ----------------------------------------

void String::freeBlock(StringRep* block) {
  if (!keptBlocks.keep(block)) std::free(block);
}

String::String(const char* s) : rep(&emptyRep) { assign(s); }

String::String(const char* p, int count) : rep(&emptyRep) { assign(p, count); }

String& String::assign(const char* s) {
  if (!s || !*s) {
    release();
    return *this;
  }
  assign(s, static_cast<int>(std::strlen(s)));
  return *this;
}

int String::assign(const void* p, int count) {
  if (!p || count <= 0) {
    release();
    return 0;
  }
  // A private block with room is written over (memmove: `p` may lie in it).
  if (rep != &emptyRep && rep->refs == 1 && rep->capacity >= count) {
    std::memmove(rep->text, p, static_cast<size_t>(count));
    rep->length = count;
    rep->text[count] = 0;
    return 0;
  }
  StringRep* block = newBlock(static_cast<const char*>(p), count);
  releaseBlock(rep);
  rep = block ? block : &emptyRep;
  return block ? 0 : -1;
}

bool String::isEmptyRep() const { return rep == &emptyRep; }

Object* String::clone() const { return new String(*this); }

// ---- Comparison -----------------------------------------------------------

static const char* textOf(const Comparable& other) {
  const auto* s = dynamic_cast<const String*>(&other);
  return s ? s->text() : "";
}

int String::compare(const Comparable& other) const {
  return compareBytes(text(), textOf(other));
}

int String::compareText(const char* s) const { return compareBytes(text(), s); }

uint16_t String::hashValue() const { return hashText(text()); }

int String::compareNoCase(const char* s) const {
  return compareNoCaseText(text(), s);
}

int NoCaseString::compare(const Comparable& other) const {
  return compareNoCaseText(text(), textOf(other));
}

int NoCaseString::compareText(const char* s) const {
  return compareNoCaseText(text(), s);
}

uint16_t NoCaseString::hashValue() const { return hashTextNoCase(text()); }

bool String::startsWith(const char* p) const {
  if (!p) return true;
  size_t n = std::strlen(p);
  return n <= static_cast<size_t>(length()) && std::memcmp(text(), p, n) == 0;
}

bool String::startsWithNoCase(const char* p) const {
  if (!p) return true;
  for (const char* s = text(); *p; ++s, ++p) {
    if (toLowerAscii(static_cast<unsigned char>(*s)) !=
        toLowerAscii(static_cast<unsigned char>(*p))) {
      return false;
    }
  }
  return true;
}

// The index where a suffix of n bytes would begin, or -1 when that index
// falls on the trail byte of a double-byte character.
static int suffixStart(const char* text, int length, int n) {
  if (length < n) return -1;
  int target = length - n;
  int i = 0;
  while (i < target) i += characterSize(text + i);
  return i == target ? i : -1;
}

bool String::endsWith(const char* suffix) const {
  if (!suffix) suffix = "";
  int n = static_cast<int>(std::strlen(suffix));
  // The bytes first: only when they match must the walk tell whether the
  // suffix starts a character.
  if (n > length() || std::memcmp(text() + length() - n, suffix, n) != 0) return false;
  int at = suffixStart(text(), length(), n);
  return at >= 0 && std::memcmp(text() + at, suffix, n) == 0;
}

bool String::endsWithNoCase(const char* suffix) const {
  int n = suffix ? static_cast<int>(std::strlen(suffix)) : 0;
  int at = suffixStart(text(), length(), n);
  return at >= 0 && compareNoCaseText(text() + at, suffix) == 0;
}

char String::lastChar() const {
  if (empty()) return 0;
  int last = 0;
  for (int i = 0; i < length(); i += characterSize(text() + i)) last = i;
  return text()[last];
}

// ---- Copy-on-write --------------------------------------------------------

int String::makeUnique() {
  if (rep == &emptyRep || rep->refs < 2) return 0;
  // The whole length, not up to a NUL: assign(p, count) may store any byte.
  StringRep* block = newBlock(rep->text, rep->length);
  if (!block) return -1;
  releaseBlock(rep);
  rep = block;
  return 0;
}

int String::reserve(int n) {
  if (makeUnique() < 0) return -1;
  if (rep == &emptyRep) {
    // An empty text gets a block of its own with the room asked for.
    if (n <= 0) return 0;
    auto* block = static_cast<StringRep*>(std::malloc(blockSize(n)));
    if (!block) return -1;
    block->refs = 1;
    block->length = 0;
    block->capacity = n;
    block->text[0] = 0;
    rep = block;
    return 0;
  }
  if (rep->capacity >= n) return 0;
  int capacity = n + 16;
  auto* grown = static_cast<StringRep*>(std::realloc(rep, blockSize(capacity)));
  if (!grown) return -1;
  grown->capacity = capacity;
  rep = grown;
  return 0;
}

// Past the 32 KB of a 16-bit length a block that must grow at least
// doubles: 16 spare bytes a time would make a text of megabytes built a
// byte at a time cost time in proportion to its length squared.
static const int DoublingCapacity = 32768;

// Makes the block private and able to hold `needed` bytes.
bool String::writableBlock(int needed) {
  if (makeUnique() < 0) return false;
  int capacity = rep == &emptyRep ? 0 : rep->capacity;
  if (capacity >= DoublingCapacity && capacity < needed && capacity < INT_MAX / 4)
    needed = std::max(needed, 2 * capacity);
  return reserve(needed) == 0;
}

// ---- Modification ---------------------------------------------------------

String& String::insert(int pos, const char* p, int count) {
  if (!p || count <= 0) return *this;
  if (rep == &emptyRep) {
    assign(p, count);
    return *this;
  }
  if (pos < 0 || pos > length()) return *this;
  // The source may lie inside this very block, which reserve may move.
  if (p >= rep->text && p <= rep->text + rep->length) {
    String copy(p, count);
    return insert(pos, copy.text(), count);
  }
  if (!writableBlock(length() + count)) return *this;
  std::memmove(rep->text + pos + count, rep->text + pos, length() - pos + 1);
  std::memcpy(rep->text + pos, p, count);
  rep->length += count;
  return *this;
}

// Appends to a private block with room at once; anything else (a shared
// or short block, a source inside the block) goes through insert.
String& String::append(const char* p, int count) {
  if (p != nullptr && count > 0 && rep != &emptyRep && rep->refs == 1 &&
      rep->capacity - rep->length >= count &&
      (p < rep->text || p > rep->text + rep->length)) {
    std::memcpy(rep->text + rep->length, p, static_cast<size_t>(count));
    rep->length += count;
    rep->text[rep->length] = 0;
    return *this;
  }
  return insert(length(), p, count);
}

String& String::append(const char* s) {
  if (!s) return *this;
  return append(s, static_cast<int>(std::strlen(s)));
}

String& String::append(const String& s) {
  // An empty String takes the other's block: nothing is copied.
  if (rep == &emptyRep) return *this = s;
  String keep(s);  // appending a String to itself must see its old text
  return append(keep.text(), keep.length());
}

String& String::append(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte == 0 || byte == 0xFF) return *this;
  if (rep == &emptyRep) {
    assign(&c, 1);
    return *this;
  }
  if (!writableBlock(length() + 1)) return *this;
  rep->text[rep->length++] = c;
  rep->text[rep->length] = 0;
  return *this;
}

String& String::appendNumber(int n) {
  static const char digits[] = "0123456789";
  long long value = n;
  if (value < 0) {
    append('-');
    value = -value;
  }
  char buffer[12];
  int count = 0;
  do {
    buffer[count++] = digits[value % 10];
    value /= 10;
  } while (value > 0);
  while (count > 0) append(buffer[--count]);
  return *this;
}

String& String::prepend(char c) {
  if (rep == &emptyRep) {
    assign(&c, 1);
    return *this;
  }
  if (!writableBlock(length() + 1)) return *this;
  std::memmove(rep->text + 1, rep->text, length() + 1);
  rep->text[0] = c;
  rep->length++;
  return *this;
}

String& String::eraseFirst() {
  if (length() < 1 || makeUnique() < 0) return *this;
  std::memmove(rep->text, rep->text + 1, length());
  rep->length--;
  return *this;
}

String& String::eraseLast() {
  if (length() < 1 || makeUnique() < 0) return *this;
  rep->text[--rep->length] = 0;
  return *this;
}

int String::truncate(int n) {
  if (rep == &emptyRep) return 0;
  if (n < 0) n = 0;
  if (n >= length() || makeUnique() < 0) return length();
  rep->length = n;
  rep->text[n] = 0;
  return n;
}

String& String::trimEnds() {
  int end = length();
  while (end > 0 && isWhiteSpace(static_cast<unsigned char>(rep->text[end - 1])))
    --end;
  int start = 0;
  while (start < end && isWhiteSpace(static_cast<unsigned char>(rep->text[start])))
    ++start;
  // Nothing to cut: a shared text stays shared.
  if (start == 0 && end == length()) return *this;
  if (makeUnique() < 0) return *this;
  std::memmove(rep->text, rep->text + start, end - start);
  rep->length = end - start;
  rep->text[rep->length] = 0;
  return *this;
}

int String::mapChars(int (*fn)(int)) {
  // Up to the first byte the mapping changes, the text stays as it is (and
  // stays shared).
  int unchanged = 0;
  for (const char* t = text(); t[unchanged];) {
    int size = characterSize(t + unchanged);
    auto byte = static_cast<unsigned char>(t[unchanged]);
    if (size == 1 && fn(byte) != byte) break;
    unchanged += size;
  }
  if (unchanged == length() || makeUnique() < 0) return length();
  char* t = rep->text;
  int out = unchanged;
  for (int i = unchanged; t[i];) {
    const int size = characterSize(t + i);
    if (size > 1) {
      std::memmove(t + out, t + i, size);
      out += size;
      i += size;
      continue;
    }
    int mapped = fn(static_cast<unsigned char>(t[i++]));
    if (mapped != 0) t[out++] = static_cast<char>(mapped);
  }
  rep->length = out;
  t[out] = 0;
  return out;
}

// ---- Splitting ------------------------------------------------------------

void String::wordBounds(int& start, int& end, bool backquotes) const {
  const char* t = text();
  start = 0;
  while (t[start] && isWhiteSpace(static_cast<unsigned char>(t[start]))) ++start;
  QuoteState quotes(backquotes);
  end = static_cast<int>(wordEnd(t + start, quotes) - t);
}

void String::splitWord(String& word, String& rest, bool backquotes) const {
  int start, i;
  wordBounds(start, i, backquotes);
  // assign reads its source before it lets go of the block it held, so
  // `rest` may be this very String; a `word` written over this text first
  // needs the text kept apart.
  String kept;
  if (&word == this) kept = *this;
  const char* t = &word == this ? kept.text() : text();
  word.assign(t + start, i - start);
  if (t[i]) {
    rest.assign(t + i);
    rest.trim();
  } else {
    rest.release();
  }
}

// The quote state is taken before the test, so a double quote among the
// delimiters is found where it closes a quoted part.
int String::splitAt(const char* delimiters, String& head, String& rest, bool singleQuotes) const {
  const char* t = text();
  for (Scanner scan(t, false, singleQuotes); !scan.atEnd();) {
    const char* at = scan.position();
    const bool oneByte = scan.size() == 1;
    scan.next();
    if (oneByte && scan.quotes().outside() && std::strchr(delimiters, *at)) {
      const int i = static_cast<int>(at - t);
      String source(*this);
      head.assign(source.text(), i);
      rest.assign(source.text() + i + 1);
      return static_cast<unsigned char>(t[i]);
    }
  }
  String source(*this);
  head = source;
  rest.release();
  return 0;
}

String caretName(const char* name) {
  String shown;
  const char* run = name;
  for (const char* p = name;; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 0x20 && c != 0x7F) continue;
    shown.append(run, static_cast<int>(p - run));
    if (c == 0) return shown;
    const char caret[2] = {'^', static_cast<char>(c == 0x7F ? '?' : c + 0x40)};
    shown.append(caret, 2);
    run = p + 1;
  }
}
