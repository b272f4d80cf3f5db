/*
 * Replaces variable and argument references in command text, turns tilde and dots words into
 * paths, and separates a segment's command word from the rest. ExpandedSegment expands the pieces
 * of one segment in order under a single quote state and then cuts off the command word. Names are
 * looked up in the option table first and in the environment second. The constructor leaves tilde
 * and dots words alone; appendSpecialWords replaces them in a separate step.
 */
#include "shell/expand.h"

#include <climits>
#include <cstring>

#include "base/env.h"
#include "base/name_tables.h"
#include "base/paths.h"

namespace {

// Copies the characters up to the next quote or reference sign at once, so
// a long line costs one append per run rather than one per byte.
void copyPlainRun(const char*& cursor, String& out) {
  const char* run = cursor;
  // The first character is taken untested: expandVariables calls this with the cursor on a quote,
  // or on a "$" inside quotes, and a loop that tested first would never pass it.
  do {
    cursor += characterSize(cursor);
  } while (*cursor && *cursor != '"' && *cursor != '%' && *cursor != '$');
  out.append(run, static_cast<int>(cursor - run));
}

// %n or $n: all the digits after the sign. A shell without arguments keeps
// the reference as written.
void appendArgument(Shell& shell, char sign, const char*& cursor, String& out) {
  const char* digits = cursor;
  int number = 0;
  while (isDecimalDigit(*cursor)) {
    int digit = *cursor++ - '0';
    // A number too large stops at INT_MAX and stays there. After 214748364 a 7 still fits and
    // gives INT_MAX exactly; an 8 fails the test.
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

// Argument 0 is left out, and a blank follows the last argument too.
void appendAllArguments(Shell& shell, String& out) {
  for (int i = 1; i < shell.argc(); ++i) {
    const String* argument = shell.argv(i);
    if (argument) out.append(*argument);
    out.append(' ');
  }
}

// A name that runs to `close` (or the end): its value, or the reference as
// it was written between `open` and `close`.
void appendDelimited(const char* open, char close, const char*& cursor,
                     String& out) {
  const char* start = cursor;
  while (*cursor && *cursor != close) cursor += characterSize(cursor);
  String name(start, static_cast<int>(cursor - start));
  bool closed = *cursor == close;
  if (closed) ++cursor;
  // A name without its closing sign is looked up as well, so "%path" at the end of a line is
  // replaced when path is known.
  String value;
  if (lookupVariable(name, value) == 0) {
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
    appendDelimited("%", '%', cursor, out);
  }
}

// $name: the longest run of ASCII letters and digits.
void appendDollarName(const char*& cursor, String& out) {
  // A dot ends the name, so this form takes no modifier: "$path.length" gives the value of path
  // followed by ".length".
  const char* start = cursor;
  while (isAsciiLetter(*cursor) || isDecimalDigit(*cursor)) ++cursor;
  String name(start, static_cast<int>(cursor - start));
  String value;
  if (lookupVariable(name, value) == 0) {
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
    appendDelimited("${", '}', cursor, out);
  } else if (isAsciiLetter(*cursor)) {
    appendDollarName(cursor, out);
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
    value.appendNumber(static_cast<int16_t>(std::strlen(text)));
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
  // For "split" the look-up succeeds with an empty value, so the reference disappears from the
  // text.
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

void expandVariables(Shell& shell, String& text, QuoteState& quotes) {
  String source(text);
  String result;
  result.reserve(source.length());
  for (const char* cursor = source.text(); *cursor;) {
    char c = *cursor;
    // Only quotes of the source change the state. An inserted value is not read again, so neither
    // its quotes nor its signs have an effect.
    if (c == '"') quotes.pass(c);
    if (c == '%') {
      expandPercent(shell, ++cursor, result);
    } else if (c == '$' && !quotes.insideQuotes()) {
      expandDollar(shell, ++cursor, result);
    } else {
      copyPlainRun(cursor, result);
    }
  }
  text = result;
}

int lookupVariable(const String& name, String& value) {
  String source(name);  // `value` may be `name` itself
  value.release();
  // Leading dots are skipped, then the last dot starts the modifier: "..a.b.split" has the base
  // "a.b" and the modifier "split", and ".path" is just path.
  const char* rest = source.text();
  while (*rest == '.') ++rest;
  const char* dot = std::strrchr(rest, '.');
  String base = dot ? String(rest, static_cast<int>(dot - rest)) : String(rest);
  String modifier = dot ? String(dot + 1) : String();

  String key(base);
  key.mapChars(toLowerAscii);
  // An option hides an environment variable of the same name; "defined" gives 1 for an option, 2
  // for the environment and 0 for neither.
  if (const String* option = optionTable.getString(key.text())) {
    applyModifier(modifier, option->text(), '1', value);
    return 0;
  }
  key.mapChars(toUpperAscii);
  if (const char* env = getEnv(key.text())) {
    applyModifier(modifier, env, '2', value);
    return 0;
  }
  return applyUnknownModifier(modifier, value) ? 0 : 1;
}

void splitPathList(const char* text, String& value) {
  // "a;b c;d" becomes a "b c" d. An empty piece still gets its separating blank.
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

int specialWordLength(const char* text, int quoted, int atWordStart) {
  if (!atWordStart || quoted) return 0;
  if (text[0] == '~' && (getEnv("HOME") || getEnv("USERPROFILE")) &&
      optionSet("tilde")) {
    int length = 1;
    while (isNameChar(text[length])) ++length;
    return length;
  }
  if (std::strncmp(text, "...", 3) == 0 && optionSet("dots")) {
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
  // A blank in the path would split the word, so the path is quoted; text that follows the word
  // lands behind the closing quote.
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
  const char* literal = text;
  const char* p = text;
  while (*p) {
    if ((*p == '~' || *p == '.') && quotes.outside()) {
      // At the start of this text the preceding byte is the last one in `out`: after an earlier
      // piece ending in "a", a leading "~" continues that word and stays.
      bool atWordStart = p > text ? isBlankByte(p[-1]) : endsInWhiteSpace(out);
      int length = specialWordLength(p, 0, atWordStart);
      if (length > 0) {
        out.append(literal, static_cast<int>(p - literal));
        expandSpecialWord(p, length, out);
        literal = p;
        continue;
      }
    }
    quotes.pass(*p);
    p += characterSize(p);
  }
  out.append(literal, static_cast<int>(p - literal));
}

// ---- A segment with its variables expanded -----------------------------------

bool ExpandedPiece::isText() const {
  // An input redirection (handle 0) counts as text, so its written form is expanded under the
  // shared quote state.
  PieceKind k = kind();
  return k == PieceKind::Text || k == PieceKind::HereDocument ||
         (k == PieceKind::Redirect && written->redirection.handle == 0);
}

namespace {

// A redirection's target as a file name.
String targetName(Shell& shell, const String& word) {
  String name(word);
  // Expansion comes first, so the two mappings also see the characters that a value brought in.
  expandVariables(shell, name);
  name.mapChars(removeQuote);
  name.mapChars(slashToBackslash);
  return name;
}

}  // namespace

ExpandedSegment::ExpandedSegment(Shell& shell, const std::vector<SegmentPiece>& segment) {
  pieces.reserve(segment.size());
  QuoteState quotes;
  for (const SegmentPiece& piece : segment) {
    // The piece points into `segment`, which must therefore outlive this object unchanged.
    pieces.push_back(ExpandedPiece{&piece, piece.text, String()});
    ExpandedPiece& expanded = pieces.back();
    if (piece.kind == PieceKind::Redirect) expanded.target = targetName(shell, piece.redirection.target);
    if (expanded.isText()) expandVariables(shell, expanded.text, quotes);
  }
  // The cut comes last because a value may hold blanks: "$1 x" with the argument "copy a" becomes
  // "copy a x", so the word is "copy" and the rest starts at offset 5.
  command = cutWord(false);
}

// Joins text and backquoted commands into the word until an unquoted blank, a redirection or a
// here-document ends it. When nothing is left, `piece` equals the number of pieces, so it must be
// tested before it is used as an index. With `asWritten` the offset fits the written texts, not
// the expanded ones.
WordCut ExpandedSegment::cutWord(bool asWritten) const {
  WordCut cut;
  bool started = false;
  for (; cut.piece < pieces.size(); ++cut.piece) {
    const ExpandedPiece& piece = pieces[cut.piece];
    const String& text = asWritten ? piece.written->text : piece.text;
    if (piece.kind() == PieceKind::Command) {
      cut.word.append(text);
      // From here on, blanks at the start of the next piece end the word instead of being skipped.
      started = true;
      continue;
    }
    if (piece.kind() != PieceKind::Text) break;
    const char* t = text.text();
    int i = 0;
    if (!started)
      while (isBlankByte(t[i])) ++i;
    if (t[i] != '\0') started = true;
    int wordStart = i;
    // Quoted blanks belong to the word: "my tool" x gives a word of 9 bytes, quotes included, and
    // offset 10.
    while (t[i] != '\0' && !(cut.quotes.outside() && isBlankByte(t[i]))) {
      cut.quotes.pass(t[i]);
      i += characterSize(t + i);
    }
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

// A segment without pieces is blank; one with a redirection or a backquoted command is not.
bool ExpandedSegment::blank() const {
  for (const ExpandedPiece& piece : pieces) {
    if (piece.kind() != PieceKind::Text) return false;
    for (const char* p = piece.text.text(); *p; ++p)
      if (!isBlankByte(*p)) return false;
  }
  return true;
}
