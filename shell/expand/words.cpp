#include "shell/expand/words.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <random>

#include "base/dir_iterator.h"
#include "base/env.h"
#include "shell/name_tables.h"
#include "base/paths.h"

namespace {

// 0 to 32767, as the variable RANDOM gives them; seeded once per run.
int randomNumber() {
  static std::minstd_rand generator(std::random_device{}());
  return static_cast<int>(generator() % 32768);
}

// The names the shell itself gives a value when no option and no
// environment variable has them (`upper` is the name in upper case): the
// last status of the shell the line runs in, the current directory, the
// local date and time, a random number. False for any other name, and for
// ERRORLEVEL without a shell.
bool appendShellValue(const char* upper, const Shell* shell, String& out) {
  if (std::strcmp(upper, "ERRORLEVEL") == 0) {
    if (shell == nullptr) return false;
    out.appendNumber(shell->exitStatus);
  } else if (std::strcmp(upper, "CD") == 0) {
    String directory;
    readCurrentDirectory(directory);
    out.append(directory);
  } else if (std::strcmp(upper, "DATE") == 0 || std::strcmp(upper, "TIME") == 0) {
    DateTime now;
    fromTimeValue(now, std::time(nullptr));
    if (upper[0] == 'D') appendDate(out, now);
    else appendTime(out, now);
  } else if (std::strcmp(upper, "RANDOM") == 0) {
    out.appendNumber(static_cast<int16_t>(randomNumber()));
  } else {
    return false;
  }
  return true;
}

// The value of a name without a modifier appended to `out`, when the name
// is short: found in one look-up each, without copies. False when the
// name is known nowhere.
bool appendPlainValue(const char* name, int length, const Shell* shell, String& out) {
  char key[64];
  for (int i = 0; i < length; ++i) key[i] = static_cast<char>(toLowerAscii(static_cast<unsigned char>(name[i])));
  key[length] = '\0';
  if (const String* option = optionTable.getString(key)) {
    out.append(*option);
    return true;
  }
  for (int i = 0; i < length; ++i) key[i] = static_cast<char>(toUpperAscii(static_cast<unsigned char>(key[i])));
  if (const char* env = getEnv(key)) {
    out.append(env);
    return true;
  }
  return appendShellValue(key, shell, out);
}

// True when the name has no modifier and fits the key buffer.
bool plainName(const char* name, int length) {
  if (length <= 0 || length >= 64 || name[0] == '.') return false;
  return std::memchr(name, '.', static_cast<size_t>(length)) == nullptr;
}


// Copies the characters up to the next quote or reference sign at once, so
// a long line costs one append per run rather than one per byte.
void copyPlainRun(const char*& cursor, String& out) {
  const char* run = cursor;
  do {
    cursor += characterSize(cursor);
  } while (*cursor && *cursor != '"' && *cursor != '\'' && *cursor != '%' && *cursor != '$');
  out.append(run, static_cast<int>(cursor - run));
}

// %n or $n: all the digits after the sign. A shell without arguments keeps
// the reference as written.
void appendArgument(Shell& shell, char sign, const char*& cursor, String& out) {
  const char* digits = cursor;
  int number = 0;
  while (isDecimalDigit(*cursor)) {
    int digit = *cursor++ - '0';
    number = number > (INT_MAX - digit) / 10 ? INT_MAX : number * 10 + digit;
  }
  const String* argument = shell.argv(number);
  if (argument) {
    out.append(*argument);
  } else {
    out.append(sign);
    out.append(digits, static_cast<int>(cursor - digits));
  }
}

void appendAllArguments(Shell& shell, String& out) {
  for (int i = 1; i < shell.argc(); ++i) {
    const String* argument = shell.argv(i);
    if (argument) out.append(*argument);
    out.append(' ');
  }
}

// A name that runs to `close` (or the end): its value, or the reference as
// it was written between `open` and `close`.
void appendDelimited(const Shell& shell, const char* open, char close, const char*& cursor,
                     String& out) {
  const char* start = cursor;
  while (*cursor && *cursor != close) cursor += characterSize(cursor);
  String name(start, static_cast<int>(cursor - start));
  bool closed = *cursor == close;
  if (closed) ++cursor;
  String value;
  if (lookupVariable(name, value, &shell) == 0) {
    out.append(value);
    return;
  }
  out.append(open);
  out.append(name);
  if (closed) out.append(close);
}

// The cursor stands after "%".
void expandPercent(Shell& shell, const char*& cursor, String& out) {
  if (isDecimalDigit(*cursor)) {
    appendArgument(shell, '%', cursor, out);
  } else if (*cursor == '*') {
    ++cursor;
    appendAllArguments(shell, out);
  } else if (*cursor == '%') {
    ++cursor;
    out.append('%');
  } else {
    appendDelimited(shell, "%", '%', cursor, out);
  }
}

// $name: the longest run of ASCII letters and digits.
void appendDollarName(const Shell& shell, const char*& cursor, String& out) {
  const char* start = cursor;
  while (isAsciiLetter(*cursor) || isDecimalDigit(*cursor)) ++cursor;
  int length = static_cast<int>(cursor - start);
  if (plainName(start, length)) {
    if (!appendPlainValue(start, length, &shell, out)) out.append('$').append(start, length);
    return;
  }
  String name(start, length);
  String value;
  if (lookupVariable(name, value, &shell) == 0) {
    out.append(value);
  } else {
    out.append('$');
    out.append(name);
  }
}

// The cursor stands after "$" (outside double quotes).
void expandDollar(Shell& shell, const char*& cursor, String& out) {
  if (isDecimalDigit(*cursor)) {
    appendArgument(shell, '$', cursor, out);
  } else if (*cursor == '$') {
    ++cursor;
    out.append('$');
  } else if (*cursor == '*') {
    ++cursor;
    appendAllArguments(shell, out);
  } else if (*cursor == '{') {
    ++cursor;
    appendDelimited(shell, "${", '}', cursor, out);
  } else if (isAsciiLetter(*cursor)) {
    appendDollarName(shell, cursor, out);
  } else {
    out.append('$');
  }
}

// The value of a known variable under its modifier.
void applyModifier(const String& modifier, const char* text, char definedMark,
                   String& value) {
  if (modifier == "defined") {
    value.append(definedMark);
  } else if (modifier == "length") {
    // The real number of bytes: a value holds far more than 32767 of
    // them, and a 16-bit wrap would make its length negative.
    value.appendNumber(static_cast<int>(std::strlen(text)));
  } else if (modifier == "split") {
    splitPathList(text, value);
  } else {
    value.append(text);
  }
}

// The value of a name known nowhere; false when the reference stays.
bool applyUnknownModifier(const String& modifier, String& value) {
  if (modifier == "defined" || modifier == "length") {
    value.append('0');
    return true;
  }
  return modifier == "split";
}

bool containsAny(const String& text, const char* set) {
  return std::strpbrk(text.text(), set) != nullptr;
}

// The blanks that make an expanded tilde or dots word need quotes.
const char* const wordBreakers = " \t\v\r\n";

}  // namespace

void expandVariables(Shell& shell, String& text) {
  QuoteState quotes;
  expandVariables(shell, text, quotes);
}

namespace {

// The text from `source` on with its references replaced, into `result`;
// false, with nothing written, when it holds none (its quotes are passed
// all the same). Bytes a byte search finds may lie inside a character of
// two: the walk decides. Inside quotes of either kind only "%" acts.
bool expandInto(Shell& shell, const char* source, QuoteState& quotes, String& result) {
  const char* first = std::strpbrk(source, "%$\"'");
  if (first == nullptr) return false;
  // Only the quotes are passed, here and below, on purpose: without
  // backquotes no other character changes the quote state.
  if (std::strpbrk(first, "%$") == nullptr) {
    for (const char* p = source; *p; p += characterSize(p))
      if (*p == '"' || *p == '\'') quotes.pass(p);
    return false;
  }
  // The characters before the first sign or quote are taken at once.
  const char* cursor = source;
  while (*cursor && *cursor != '"' && *cursor != '\'' && *cursor != '%' && *cursor != '$')
    cursor += characterSize(cursor);
  // Room for the text and a few values, made once something is written: a
  // text that is one reference alone ("$1") shares its value's text.
  bool roomMade = false;
  auto makeRoom = [&] {
    if (roomMade || result.empty()) return;
    result.reserve(result.length() + static_cast<int>(std::strlen(cursor)) + 32);
    roomMade = true;
  };
  if (cursor > source) result.append(source, static_cast<int>(cursor - source));
  while (*cursor) {
    makeRoom();
    char c = *cursor;
    if (c == '"' || c == '\'') quotes.pass(cursor);
    if (c == '%') {
      expandPercent(shell, ++cursor, result);
    } else if (c == '$' && !quotes.insideQuotes() && !quotes.insideSingleQuotes()) {
      expandDollar(shell, ++cursor, result);
    } else {
      copyPlainRun(cursor, result);
    }
  }
  return true;
}

}  // namespace

void expandVariables(Shell& shell, String& text, QuoteState& quotes) {
  String source(text);  // `text` is written over
  String result;
  if (expandInto(shell, source.text(), quotes, result)) text = result;
}


int lookupVariable(const String& name, String& value, const Shell* shell) {
  if (plainName(name.text(), name.length()) && &name != &value) {
    value.release();
    return appendPlainValue(name.text(), name.length(), shell, value) ? 0 : 1;
  }
  String source(name);  // `value` may be `name` itself
  value.release();
  const char* rest = source.text();
  while (*rest == '.') ++rest;
  const char* dot = std::strrchr(rest, '.');
  String base = dot ? String(rest, static_cast<int>(dot - rest)) : String(rest);
  String modifier = dot ? String(dot + 1) : String();

  String key(base);
  key.mapChars(toLowerAscii);
  if (const String* option = optionTable.getString(key.text())) {
    applyModifier(modifier, option->text(), '1', value);
    return 0;
  }
  key.mapChars(toUpperAscii);
  if (const char* env = getEnv(key.text())) {
    applyModifier(modifier, env, '2', value);
    return 0;
  }
  String given;
  if (appendShellValue(key.text(), shell, given)) {
    applyModifier(modifier, given.text(), '3', value);
    return 0;
  }
  return applyUnknownModifier(modifier, value) ? 0 : 1;
}

void splitPathList(const char* text, String& value) {
  for (const char* piece = text;;) {
    const char* end = std::strchr(piece, ';');
    int size = end ? static_cast<int>(end - piece) : static_cast<int>(std::strlen(piece));
    String part(piece, size);
    if (containsAny(part, " \t\n\v\f\r")) {
      value.append('"').append(part).append('"');
    } else {
      value.append(part);
    }
    if (!end) return;
    value.append(' ');
    piece = end + 1;
  }
}

int specialWordLength(const char* text, bool quoted, bool atWordStart) {
  if (!atWordStart || quoted) return 0;
  if (text[0] == '~' && (getEnv("HOME") || getEnv("USERPROFILE")) &&
      switchSet(Switch::Tilde)) {
    int length = 1;
    while (isNameChar(text[length])) ++length;
    return length;
  }
  if (std::strncmp(text, "...", 3) == 0 && switchSet(Switch::Dots)) {
    int length = 0;
    while (text[length] == '.') ++length;
    return length;
  }
  return 0;
}

void expandSpecialWord(const char*& cursor, int length, String& out) {
  String word(cursor, length);
  String expanded;
  expandPath(expanded, word.text());
  if (containsAny(expanded, wordBreakers)) {
    out.append('"').append(expanded).append('"');
  } else {
    out.append(expanded);
  }
  cursor += length;
}

// ---- Special words in a command's text ---------------------------------------

namespace {

bool isBlankByte(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

bool endsInWhiteSpace(const String& text) {
  return text.empty() || isBlankByte(text.text()[text.length() - 1]);
}

}  // namespace

void appendSpecialWords(const char* text, QuoteState& quotes, String& out) {
  // Without a "~" or "." byte there is no special word, and without a
  // quote the quote state stays: the text goes out as it is.
  if (std::strpbrk(text, "~.\"'") == nullptr) {
    out.append(text);
    return;
  }
  const char* literal = text;
  const char* p = text;
  // Word by word (the scanner's boundary, `quotes` carried through): a
  // word starts where `out` ends in white space, and after white space.
  bool wordStart = endsInWhiteSpace(out);
  while (*p != '\0') {
    const int length = wordStart && quotes.outside() ? specialWordLength(p, false, true) : 0;
    if (length > 0) {
      out.append(literal, static_cast<int>(p - literal));
      expandSpecialWord(p, length, out);
      literal = p;
    }
    p = wordEnd(p, quotes);
    while (isBlankByte(*p)) ++p;
    wordStart = true;
  }
  out.append(literal, static_cast<int>(p - literal));
}

// ---- A segment with its variables expanded -----------------------------------

bool ExpandedPiece::isText() const {
  PieceKind k = kind();
  return k == PieceKind::Text || k == PieceKind::HereDocument ||
         (k == PieceKind::Redirect && written->redirection.handle == 0);
}

namespace {

// A redirection's target as a file name. Its separators stay as written
// (the host takes either), so a message names the file as the user did.
String targetName(Shell& shell, const String& word) {
  String name(word);
  expandVariables(shell, name);
  name.mapChars(removeQuote);
  return name;
}

}  // namespace

namespace {

// Cuts the command word off pieces whose kind and text `kindOf` and
// `textOf` give (see ExpandedSegment::cutWord).
template <typename Pieces, typename KindOf, typename TextOf>
WordCut cutCommandWord(const Pieces& pieces, KindOf kindOf, TextOf textOf) {
  WordCut cut;
  bool started = false;
  for (; cut.piece < pieces.size(); ++cut.piece) {
    const auto& piece = pieces[cut.piece];
    const String& text = textOf(piece);
    if (kindOf(piece) == PieceKind::Command) {
      cut.word.append(text);
      started = true;
      continue;
    }
    if (kindOf(piece) != PieceKind::Text) break;
    const char* t = text.text();
    int i = 0;
    if (!started)
      while (isBlankByte(t[i])) ++i;
    if (t[i] != '\0') started = true;
    int wordStart = i;
    i = static_cast<int>(wordEnd(t + i, cut.quotes) - t);
    // A word that is all of its piece shares the piece's text.
    if (wordStart == 0 && t[i] == '\0' && cut.word.empty())
      cut.word = text;
    else
      cut.word.append(t + wordStart, i - wordStart);
    if (t[i] == '\0') continue;
    while (isBlankByte(t[i])) ++i;
    cut.offset = i;
    if (t[i] == '\0') {
      ++cut.piece;
      cut.offset = 0;
    }
    return cut;
  }
  return cut;
}

bool holdsReference(const char* text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] == '%' || text[i] == '$') return true;
  return false;
}

}  // namespace

// With a known cut the pieces before it are as written (they hold no
// reference), and of the piece it falls in only the rest after it is
// expanded: the piece's text is then that rest alone, and the cut's offset
// 0, so the arguments can share it.
ExpandedSegment::ExpandedSegment(Shell& shell, const SegmentPieces& segment,
                                 const WordCut* known) {
  pieces.reserve(segment.size());
  if (known != nullptr) command = *known;
  QuoteState quotes;
  for (size_t i = 0; i < segment.size(); ++i) {
    const SegmentPiece& piece = segment[i];
    ExpandedPiece& expanded = pieces.emplace_back();
    expanded.written = &piece;
    expanded.text = piece.text;
    if (piece.kind == PieceKind::Redirect) expanded.target = targetName(shell, piece.redirection.target);
    if (!expanded.isText()) continue;
    if (known != nullptr && i == known->piece && known->offset > 0) {
      quotes = known->quotes;
      String rest;
      if (expandInto(shell, piece.text.text() + known->offset, quotes, rest)) {
        expanded.text = rest;
        restAfterWord(i);
      }
      continue;
    }
    expandVariables(shell, expanded.text, quotes);
  }
  if (known == nullptr) command = cutWord(false);
}

WordCut ExpandedSegment::cutWord(bool asWritten) const {
  return cutCommandWord(
      pieces, [](const ExpandedPiece& piece) { return piece.kind(); },
      [asWritten](const ExpandedPiece& piece) -> const String& {
        return asWritten ? piece.written->text : piece.text;
      });
}

// Blanks that the expansion put at the start of the rest are passed, as
// when the word is cut after the expansion: past them the rest begins, or
// at the next piece when nothing else is left.
void ExpandedSegment::restAfterWord(size_t piece) {
  const char* t = pieces[piece].text.text();
  int blanks = 0;
  while (isBlankByte(t[blanks])) ++blanks;
  command.offset = blanks;
  if (t[blanks] != '\0') return;
  command.piece = piece + 1;
  command.offset = 0;
}

bool ExpandedSegment::blank() const {
  if (!command.word.empty()) return false;
  for (const ExpandedPiece& piece : pieces) {
    if (piece.kind() != PieceKind::Text) return false;
    for (const char* p = piece.text.text(); *p; ++p)
      if (!isBlankByte(*p)) return false;
  }
  return true;
}

bool ExpandedSegment::runsCommands() const {
  for (const ExpandedPiece& piece : pieces)
    if (piece.kind() == PieceKind::Command) return true;
  return false;
}

bool ExpandedSegment::redirects() const {
  for (const ExpandedPiece& piece : pieces)
    if (piece.kind() == PieceKind::Redirect && !piece.isText()) return true;
  return false;
}

bool literalWordCut(const SegmentPieces& pieces, WordCut& cut) {
  cut = cutCommandWord(
      pieces, [](const SegmentPiece& piece) { return piece.kind; },
      [](const SegmentPiece& piece) -> const String& { return piece.text; });
  for (size_t i = 0; i <= cut.piece && i < pieces.size(); ++i) {
    const SegmentPiece& piece = pieces[i];
    if (piece.kind == PieceKind::Command) return false;
    if (piece.kind != PieceKind::Text) continue;
    int length = i < cut.piece ? piece.text.length() : cut.offset;
    if (holdsReference(piece.text.text(), length)) return false;
  }
  return true;
}
