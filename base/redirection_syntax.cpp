#include "base/redirection_syntax.h"

#include "base/env.h"
#include "base/paths.h"
#include "base/scan.h"
#include "base/writer.h"

namespace {

bool isBlank(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

bool endsTarget(char c) { return c == '<' || c == '>' || c == '|'; }

class SegmentParser {
 public:
  SegmentParser(const char* text, SegmentSyntax syntax, SegmentPieces& out,
                const String* source = nullptr)
      : scan(text, syntax.commands), hereDocuments(syntax.hereDocuments), pieces(out),
        textStart(text), whole(source) {}

  void run() {
    static const SeekSet redirections("<>`");
    while (scan.seek(redirections)) {
      const char* start = scan.position();
      if (scan.opensCommand()) {
        scan.skipCommand();
        add(PieceKind::Command, start);
      } else if (!construct(start)) {
        scan.next();
      }
    }
    flushText(scan.position());
  }

 private:
  // The digit of "1>" or "2>" before the ">" at the cursor: a character of
  // its own in the text not yet cut off (a target read before may end in a
  // digit). 0 when there is none.
  char handleDigit(const char* start) const {
    if (start <= textStart) return 0;
    if (scan.previousIs('1')) return '1';
    if (scan.previousIs('2')) return '2';
    return 0;
  }

  // A redirection or here-document at the cursor: true when one was read.
  bool construct(const char* start) {
    char c = scan.syntax();
    Redirection redirection;
    if (c == '>' && handleDigit(start) != 0) {
      redirection.handle = handleDigit(start) - '0';
      redirection.numbered = true;
      scan.skip(1);
      readHandleForm(redirection);
      start -= 1;
    } else if (c == '>') {
      scan.skip(1);
      readFileTarget(redirection);
    } else if (c == '<' && hereDocuments && (scan.followedBy('<') || scan.followedBy('='))) {
      readHereDocument(start);
      return true;
    } else if (c == '<') {
      redirection.handle = 0;
      redirection.mode = RedirectMode::Read;
      scan.skip(1);
      readTarget(redirection.target);
    } else {
      return false;
    }
    SegmentPiece& piece = add(PieceKind::Redirect, start);
    piece.redirection = redirection;
    return true;
  }

  // After "1>" or "2>": "&" and a digit or "-", else a file.
  void readHandleForm(Redirection& redirection) {
    const char* p = scan.position();
    if (p[0] == '&' && isDecimalDigit(p[1])) {
      redirection.mode = RedirectMode::Duplicate;
      redirection.source = p[1] - '0';
      scan.skip(2);
    } else if (p[0] == '&' && p[1] == '-') {
      redirection.mode = RedirectMode::Discard;
      scan.skip(2);
    } else {
      readFileTarget(redirection);
    }
  }

  // After ">": a second ">" appends.
  void readFileTarget(Redirection& redirection) {
    if (*scan.position() == '>') {
      redirection.mode = RedirectMode::Append;
      scan.skip(1);
    }
    readTarget(redirection.target);
  }

  void skipBlanks() {
    while (!scan.atEnd() && isBlank(*scan.position())) scan.next();
  }

  // The next word after blanks: up to white space or an operator that
  // ends a target, outside double quotes (a backquoted command belongs to
  // the word).
  void readTarget(String& target) {
    skipBlanks();
    const char* start = scan.position();
    while (!scan.atEnd()) {
      char c = *scan.position();
      if (scan.quotes().outside() && (isBlank(c) || endsTarget(c))) break;
      if (scan.opensCommand())
        scan.skipCommand();
      else
        scan.next();
    }
    target.assign(start, static_cast<int>(scan.position() - start));
  }

  // "<<" or "<=" and the end word, read at once: up to white space outside
  // quotes; its quotes are dropped, and one makes the lines literal.
  void readHereDocument(const char* start) {
    char separator = scan.position()[1] == '<' ? '<' : ' ';
    scan.skip(2);
    String endWord;
    bool literal = false;
    while (!scan.atEnd() && !(scan.quotes().outside() && isBlank(*scan.position()))) {
      if (scan.atQuote())
        literal = true;
      else
        endWord.append(scan.position(), scan.size());
      scan.next();
    }
    SegmentPiece& piece = add(PieceKind::HereDocument, start);
    piece.separator = separator;
    piece.endWord = endWord;
    piece.literal = literal;
  }

  void flushText(const char* end) {
    if (end <= textStart) return;
    pieces.emplace_back();
    // A segment that is all text shares the text it was cut from.
    if (whole != nullptr && textStart == whole->text() && end == whole->text() + whole->length())
      pieces.back().text = *whole;
    else
      pieces.back().text.assign(textStart, static_cast<int>(end - textStart));
  }

  // A piece from `start` to the cursor, after the text before it.
  SegmentPiece& add(PieceKind kind, const char* start) {
    flushText(start);
    pieces.emplace_back();
    SegmentPiece& piece = pieces.back();
    piece.kind = kind;
    piece.text.assign(start, static_cast<int>(scan.position() - start));
    textStart = scan.position();
    return piece;
  }

  Scanner scan;
  bool hereDocuments;
  SegmentPieces& pieces;
  const char* textStart;
  const String* whole;
};

// After "%" in a redirection target: the variable's value, or the text as
// written when it is unset or never closed. The cursor ends after the
// closing "%", or on what cut the name short.
void readTargetVariable(const char*& cursor, String& name) {
  const char* start = cursor;
  while (*cursor && *cursor != '%' && *cursor != '"' && !endsTarget(*cursor))
    cursor += characterSize(cursor);
  String variable(start, static_cast<int>(cursor - start));
  if (*cursor != '%') {
    name.append('%').append(variable);
    return;
  }
  ++cursor;
  const char* value = getEnv(variable.text());
  if (value) {
    name.append(value);
  } else {
    name.append('%').append(variable).append('%');
  }
}

}  // namespace

bool discardsOutput(const Redirection& redirection, const String& target) {
  switch (redirection.mode) {
    case RedirectMode::Discard:
      return true;
    case RedirectMode::Write:
    case RedirectMode::Append:
      return namesNullDevice(target.text());
    default:
      return false;
  }
}

bool refusedBesidePipe(const Redirection& redirection) {
  if (redirection.handle != 1 || !redirection.numbered) return false;
  conErr.write("ambigous redirect.\n");
  return true;
}

void parseSegment(const char* text, SegmentSyntax syntax, SegmentPieces& pieces) {
  SegmentParser(text, syntax, pieces).run();
}

void parseSegment(const String& text, SegmentSyntax syntax, SegmentPieces& pieces) {
  SegmentParser(text.text(), syntax, pieces, &text).run();
}

void readTargetWord(const char*& cursor, String& name) {
  name.release();
  Scanner scan(cursor, false);
  // The characters that go over as they are, appended a run at a time.
  const char* run = cursor;
  auto flush = [&] {
    if (scan.position() > run) name.append(run, static_cast<int>(scan.position() - run));
  };
  while (!scan.atEnd()) {
    const char c = *scan.position();
    if (scan.quotes().outside() && (isBlank(c) || endsTarget(c))) break;
    if (scan.atQuote()) {
      flush();
      scan.next();
      run = scan.position();
    } else if (c == '%' && scan.quotes().outside()) {
      flush();
      const char* after = scan.position() + 1;
      readTargetVariable(after, name);
      scan.skip(static_cast<int>(after - scan.position()));
      run = after;
    } else {
      scan.next();
    }
  }
  flush();
  cursor = scan.position();
}
