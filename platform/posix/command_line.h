// The words of a DOS command line as the program must receive them, and
// the same words written for /bin/sh. Both ways of starting a program (the
// interpreter and the direct start) read a line here, so a line gives the
// same words whichever way it starts, and nothing in it reaches the
// interpreter as code.
#pragma once

#include <string>
#include <vector>

namespace host {
namespace detail {

// A piece of a word, with how the line wrote it.
struct WordPart {
  enum Kind {
    Plain,     // a run of whole characters outside quotes
    Wildcard,  // "*" or "?" outside quotes: matched against the host's files
    Quoted,    // the text of a double- or single-quoted span, quotes removed
  };
  Kind kind;
  std::string text;  // the bytes the program receives
};

struct CommandWord {
  std::vector<WordPart> parts;

  // The word as the program receives it (before any wildcard matching).
  std::string text() const;
  bool hasWildcard() const;
};

// "C:" followed by "\" or "/" at `text`: a drive the host form drops.
bool driveBeforeSeparator(const char* text);

// Reads a DOS command line into its words. Blanks (space, tab) outside
// quotes separate words. A double-quoted span is literal text, its "\"
// separators turned into "/"; a single-quoted span is literal as written,
// "\" kept; outside quotes every "\" becomes "/". A "C:" that begins a word
// (behind its opening double quote, too) and is followed by "\" or "/" is
// dropped. A quote left open runs to the end of the line. The walk goes by
// characters of the current encoding, so a byte inside a character (a
// Shift-JIS trail byte equal to "\" or a double quote) never acts.
std::vector<CommandWord> readCommandWords(const char* dosLine);

// The words of a line that holds no quote and no wildcard byte, as
// readCommandWords reads them, without the parts of each; false for any
// other line.
bool readUnquotedWords(const char* dosLine, std::vector<std::string>& words);

// The words written for /bin/sh -c, so that each reaches the program
// exactly: a character the interpreter would act on is escaped, a quoted
// span becomes a single-quoted one, a reserved word as the first word is a
// program name, and only the wildcards stay for the interpreter to match.
// Characters that need nothing stay as they are: "prog /dir/file 'a\b'"
// reads as it was written.
std::string interpreterLine(const std::vector<CommandWord>& words);

}  // namespace detail
}  // namespace host
