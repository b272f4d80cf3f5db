// The syntax of redirections: the one parser of a pipeline segment's
// redirections, for built-ins and programs alike, and the reading of a
// target word. The parser reads the segment as written, before any variable is
// expanded, so an operator acts only where the user (or an alias text)
// wrote it: a "|", ">" or backquote inside a value is text.
#pragma once

#include "base/inline_vector.h"
#include "base/string.h"

// What a redirection does to its standard handle.
enum class RedirectMode {
  Read,       // "<" file: handle 0 reads the file
  Write,      // ">", "1>", "2>" file: created or emptied
  Append,     // ">>", "1>>", "2>>" file: written at its end
  Duplicate,  // "1>&n", "2>&n": a copy of handle n
  Discard,    // "1>&-", "2>&-": everything is thrown away
};

struct Redirection {
  int handle = 1;  // 0, 1 or 2
  RedirectMode mode = RedirectMode::Write;
  int source = -1;        // Duplicate: the handle copied, 0 to 9
  bool numbered = false;  // written with its handle's digit ("1>", not ">")
  // Read, Write, Append: the target word as written (double quotes and
  // references in it) until the runner's caller turns it into a name.
  String target;
};

// The rules both sides follow, a built-in on its writers and a program on
// its handles, so that a redirection means the same to either.
//
// Output to the null device is thrown away: "&-", or a file target whose
// last part is NUL (any case, in any directory, there or not). No file of
// that name is opened. `target` is the target as a file name.
bool discardsOutput(const Redirection& redirection, const String& target);
// "1>" on a command whose output goes into a pipe names the output the
// pipe takes: which of the two was meant is ambiguous, so nothing of the
// pipeline runs. True after "ambigous redirect." on conErr. (">" there
// is no question: the file takes the output, and the pipe gets none.)
bool refusedBesidePipe(const Redirection& redirection);

enum class PieceKind {
  Text,          // words and blanks
  Command,       // a backquoted command, with its backquotes
  Redirect,      // an operator and its target
  HereDocument,  // "<<" or "<=" and the end word
};

// One piece of a segment, in the order written. The texts of a segment's
// pieces put together give the segment again, byte for byte.
struct SegmentPiece {
  PieceKind kind = PieceKind::Text;
  String text;                // the piece as written
  Redirection redirection;    // Redirect
  char separator = '<';       // HereDocument: '<' for "<<" (the document is
                              // input), ' ' for "<=" (its name an argument)
  String endWord;             // HereDocument: the end word without its quotes
  bool literal = false;       // HereDocument: the end word held a double
                              // quote, so the lines are taken as they are
};

// A segment's pieces: most have one or two, kept without allocation.
using SegmentPieces = InlineVector<SegmentPiece, 2>;

// Which constructs a segment's text knows besides the redirections.
struct SegmentSyntax {
  bool commands = false;       // backquoted commands (the option "backquote")
  bool hereDocuments = false;  // "<<" and "<=" (the interpreter's lines)
};

// Cuts a segment's text, as written, into its pieces (appended to
// `pieces`). Operators count outside double quotes and backquoted
// commands: ">", ">>", and "1>", "2>" with "&n", "&-", ">" or a file after
// them (also at the end of a word: "abc1>x"), "<" with a file, and with
// `hereDocuments` "<<" and "<=" with an end word. A target is the next word
// after blanks, up to white space or "<", ">", "|" outside double quotes;
// it may be empty.
void parseSegment(const char* text, SegmentSyntax syntax, SegmentPieces& pieces);
// The same for a String; a segment of text alone shares its text.
void parseSegment(const String& text, SegmentSyntax syntax, SegmentPieces& pieces);
// The word at the cursor as a redirection target is read: up to white space
// or "<", ">", "|" outside quotes, quotes removed, %NAME% replaced by
// the variable's value; no blanks skipped, slashes kept.
void readTargetWord(const char*& cursor, String& name);
