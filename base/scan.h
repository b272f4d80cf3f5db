// The one walk over a command line that knows where its operators can
// stand. Every splitter and reader of a line steps with it:
//
//   line      -> statement {(blank ";" | "&") statement}
//   statement -> pipeline {("&&" | "||") pipeline}
//   pipeline  -> segment {("|" | "|&") segment}
//   segment   -> word {word | redirection}
//   redirection -> ("<" | ">" | ">>" | "1>" | "1>>" | "2>" | "2>>") target
//                | ("1>&" | "2>&") (digit | "-") | ("<<" | "<=") end-word
//
// An operator is a character of one byte outside quotes and outside a
// backquoted command. Between double quotes nothing is an operator; a
// backquote opens a command (inside double quotes too) when backquotes are
// commands (the option "backquote"; a caller that does not know says no),
// and everything up to the closing backquote belongs to that command: its
// " ;", "&&", "||" and "|" are the inner command's, not the line's.
//
// Where the host groups words in single quotes (singleQuotesGroup), a "'"
// outside double quotes opens a span when another "'" follows later on the
// line outside double quotes; nothing in the span is an operator, nor a
// backquote, a double quote or a "'" other than the closing one. An
// apostrophe without such a partner is an ordinary character. The walks
// over text that values brought (a PATH list, a colour list) say no to
// single quotes: only quotes the user wrote quote.
//
// A word ends at white space outside quotes and backquoted commands
// (wordEnd): the one word boundary of the command word's cut, the word
// splitters of String and Vector, the tilde and dots words and the
// prompt's command-word colour.
#pragma once

#include "base/chars.h"
#include "platform/text.h"

// Where the next character of a command line stands, fed one character at
// a time (no byte after the first of a character of several bytes is a
// quote or a backquote in either encoding).
class QuoteState {
 public:
  explicit QuoteState(bool backquotes = false, bool singleQuotes = singleQuotesGroup())
      : commands(backquotes), singles(singleQuotes && singleQuotesGroup()) {}
  // True when the next character stands outside quotes and outside a
  // backquoted command, where an operator acts.
  bool outside() const { return !quoted && !single && !command; }
  // Inside double quotes (a backquoted command inside them included).
  bool insideQuotes() const { return quoted; }
  // Inside a single-quoted span.
  bool insideSingleQuotes() const { return single; }
  bool insideCommand() const { return command; }
  // True when a backquote here opens a backquoted command.
  bool opensCommand() const { return commands && !command && !single; }
  // True when the character at `at` opens or closes quotes: a double
  // quote outside a command and a single-quoted span, or a "'" that
  // begins or ends a span.
  bool isQuote(const char* at) const {
    if (command) return false;
    if (single) return *at == '\'';
    return *at == '"' || (*at == '\'' && !quoted && singles && singleQuoteCloses(at));
  }
  // Takes the character at `at`. A backquote inside a command closes it;
  // "``" there closes and opens again, which leaves the same characters
  // inside as reading it as one literal backquote.
  void pass(const char* at) {
    const char first = *at;
    if (command) {
      command = first != '`';
      return;
    }
    if (single) {
      single = first != '\'';
      return;
    }
    if (first == '`' && commands) {
      command = true;
      return;
    }
    if (first == '"') {
      quoted = !quoted;
    } else if (first == '\'' && !quoted && singles) {
      single = singleQuoteCloses(at);
    }
  }

 private:
  friend class Scanner;
  bool commands;
  bool singles;
  bool quoted = false;
  bool single = false;
  bool command = false;
};

// True when the byte at p is a character of one byte that neither ends a
// word nor quotes: printable ASCII but the blank, the quotes and the
// backquote (in UTF-8 only when no byte of several follows it, which could
// extend it). A walk may pass such bytes without looking at them.
inline bool isPlainWordByte(const char* p) {
  const auto c = static_cast<unsigned char>(p[0]);
  if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '`') return false;
  return textEncoding() != TextEncoding::Utf8 || static_cast<unsigned char>(p[1]) < 0x80;
}

// The operator bytes a seek looks for, and the bytes its walk must look
// at, for UTF-8 and for the other encodings: the end, the quotes and the
// backquote, the members, and every byte that may begin or extend a
// character of several bytes. Any other byte is a character of one byte
// that changes nothing. Built once; a splitter keeps its set as a
// constant.
class SeekSet {
 public:
  explicit SeekSet(const char* members);

 private:
  friend class Scanner;
  struct Table {
    bool stop[256] = {};
    bool member[128] = {};
  };
  Table tables[2];  // [0] the other encodings, [1] UTF-8
  bool commands = false;  // "`" is a member: stop at an opening backquote
};

// A cursor over a C string that steps one character at a time (the
// current encoding's characterSize) and keeps the QuoteState.
class Scanner {
 public:
  Scanner(const char* text, bool backquotes, bool singleQuotes = singleQuotesGroup())
      : cursor(text), state(backquotes, singleQuotes) {
    measure();
  }
  const char* position() const { return cursor; }
  bool atEnd() const { return *cursor == '\0'; }
  // Bytes of the character at the cursor.
  int size() const { return bytes; }
  const QuoteState& quotes() const { return state; }
  // The character at the cursor when it can be an operator (one byte,
  // outside double quotes and backquoted commands), else 0.
  char syntax() const { return bytes == 1 && state.outside() ? *cursor : 0; }
  // True when the byte after the one at the cursor is `c` (an operator's
  // second byte).
  bool followedBy(char c) const { return *cursor != '\0' && cursor[1] == c; }
  // True when the character at the cursor opens a backquoted command.
  bool opensCommand() const { return *cursor == '`' && state.opensCommand(); }
  // True when the character at the cursor opens or closes quotes.
  bool atQuote() const { return state.isQuote(cursor); }
  // The last byte of the character before the cursor; 0 at the start.
  char previous() const { return last; }
  // True when the character before the cursor is that one byte.
  bool previousIs(char c) const { return last == c && lastSize == 1; }
  // True when the character before the cursor is white space of one byte.
  bool afterWhiteSpace() const { return lastSize == 1 && isWhiteSpace(static_cast<unsigned char>(last)); }
  void next() {
    state.pass(cursor);
    lastSize = bytes;
    advance(bytes);
  }
  // Moves past `count` bytes the caller has read itself (an operator it
  // recognised, a history designator, a variable's name), the quote state
  // as it was.
  void skip(int count) {
    lastSize = 1;
    advance(count);
  }
  // Moves to the next character that can be an operator and is one of
  // `set` (a "`" in it stops at a backquote that opens a command), passing
  // everything before it; false, at the end of the text, when there is
  // none. The one loop the splitters of long lines spend their time in.
  bool seek(const SeekSet& set);
  // At a backquote that opens a command: moves past the command and its
  // closing backquote (or to the end), "``" inside being one literal
  // backquote; the quote state is what it was before the command.
  void skipCommand();

 private:
  void measure() { bytes = *cursor != '\0' ? characterSize(cursor) : 0; }
  void advance(int count) {
    last = cursor[count - 1];
    cursor += count;
    measure();
  }
  const char* cursor;
  QuoteState state;
  int bytes = 0;
  char last = 0;
  int lastSize = 0;  // bytes of the character before the cursor
};

// The first character outside quotes (and backquoted commands, with
// `backquotes`; single quotes as the host has them, with `singleQuotes`)
// at or after `text` for which `test`(c) holds, c being a one-byte
// character; null when there is none.
// The word boundary of every cutter of words: where the word at `text`
// ends, at white space outside quotes (and outside backquoted commands,
// when `quotes` sees them) or at the end of the text, with `quotes` carried
// through it. White space ends the word whatever follows it in its
// character (a blank with a combining mark still ends it); outside quotes
// the plain bytes at the start are passed at once.
inline const char* wordEnd(const char* text, QuoteState& quotes) {
  const char* p = text;
  if (quotes.outside())
    while (isPlainWordByte(p)) ++p;
  while (*p != '\0' && !(quotes.outside() && isWhiteSpace(static_cast<unsigned char>(*p)))) {
    quotes.pass(p);
    p += characterSize(p);
  }
  return p;
}

template <typename Test>
const char* findOutside(const char* text, bool backquotes, Test test,
                        bool singleQuotes = singleQuotesGroup()) {
  for (Scanner scan(text, backquotes, singleQuotes); !scan.atEnd(); scan.next()) {
    char c = scan.syntax();
    if (c != 0 && test(c)) return scan.position();
  }
  return nullptr;
}
