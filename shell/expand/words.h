// Variable and argument references, tilde and dots words, and a pipeline
// segment with its variables expanded.
#pragma once

#include <vector>

#include "base/inline_vector.h"
#include "base/redirection_syntax.h"
#include "base/scan.h"
#include "shell/shell.h"

void expandVariables(Shell& shell, String& text);
// The same for one piece of a command line after another: `quotes` says
// whether the piece starts inside double quotes and is left as it ends.
void expandVariables(Shell& shell, String& text, QuoteState& quotes);
// 0 when `value` was set; 1 when the name is unknown and has no modifier.
// A name that no option or environment variable has may be one the shell
// gives itself: ERRORLEVEL (the exit status of `shell`), CD, DATE, TIME,
// RANDOM; its .defined is 3.
int lookupVariable(const String& name, String& value, const Shell* shell = nullptr);
// Appends the ";"-separated pieces of text as blank-separated words.
void splitPathList(const char* text, String& value);
// The length of the tilde word ("~", "~name") or dots word (three dots or
// more) at `text` that expansion replaces; 0 inside double quotes, away
// from a word's start, or with its option off (a tilde also needs HOME or
// USERPROFILE).
int specialWordLength(const char* text, bool quoted, bool atWordStart);
void expandSpecialWord(const char*& cursor, int length, String& out);
// Appends `text` with each tilde or dots word that starts a word outside
// double quotes expanded; `quotes` is carried on from piece to piece. A
// word starts after white space, or where `out` is empty or ends in it.
void appendSpecialWords(const char* text, QuoteState& quotes, String& out);

// One piece of a segment after variable expansion.
struct ExpandedPiece {
  const SegmentPiece* written;
  // What a command that takes the piece as text gets: the text with its
  // variables expanded, a backquoted command as written.
  String text;
  // A redirection's file name: variables expanded, double quotes dropped,
  // slashes turned into backslashes.
  String target;
  PieceKind kind() const { return written->kind; }
  // Text to a built-in: words, an input redirection, a here-document.
  bool isText() const;
};

// Where a segment's command word ends and the rest begins: at `piece`, from
// byte `offset` of its text (the blanks after the word skipped), with the
// double-quote state there.
struct WordCut {
  String word;
  size_t piece = 0;
  int offset = 0;
  QuoteState quotes;
};

// A pipeline segment with its variables expanded, all at once and before
// anything runs: the text pieces one after another (the quote state
// carried), each target on its own. Text that the expansion produced is
// never read for operators: they were found in the segment as written.
class ExpandedSegment {
 public:
  // With `known`, the command word's cut as literalWordCut found it in the
  // pieces as written (expansion leaves it as it is).
  ExpandedSegment(Shell& shell, const SegmentPieces& pieces,
                  const WordCut* known = nullptr);
  // The command word ends at white space outside double quotes or at a
  // redirection or here-document; a backquoted command inside it stays as
  // written. In the expanded text, or (`asWritten`) in the text as written.
  WordCut cutWord(bool asWritten) const;
  // Nothing but white space: a segment that ends its pipeline (one with a
  // command word never is).
  bool blank() const;
  // True when it holds a backquoted command (which runs as the arguments
  // are built).
  bool runsCommands() const;
  // True when it holds an output redirection (which a built-in's streams
  // follow).
  bool redirects() const;

  // Most segments have a piece or two: they are kept without allocation.
  InlineVector<ExpandedPiece, 4> pieces;
  WordCut command;  // cutWord(false)

 private:
  void restAfterWord(size_t piece);
};

// The cut of the command word in a segment as written, when expansion
// cannot change it: nothing before the cut is a reference ("%", "$") or a
// backquoted command. False otherwise.
bool literalWordCut(const SegmentPieces& pieces, WordCut& cut);
