#include "platform/posix/command_line.h"

#include <cstring>

#include "platform/text.h"

namespace host {
namespace detail {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Appends the characters from `p` up to the first that `ends` (given its
// start and size) says ends the span, or up to the end of the line, each
// leading "\\" turned into "/" when `separators` is set; `p` ends on that
// character.
template <typename Ends>
void appendSpan(std::string& out, const char*& p, bool separators, Ends ends) {
  const char* pending = p;
  while (*p != '\0') {
    const int size = characterSize(p);
    if (ends(p, size)) break;
    if (separators && *p == '\\') {
      out.append(pending, static_cast<size_t>(p - pending));
      out += '/';
      pending = p + 1;
    }
    p += size;
  }
  out.append(pending, static_cast<size_t>(p - pending));
}

bool isWildcard(const char* p, int size) { return size == 1 && (*p == '*' || *p == '?'); }

bool endsPlainRun(const char* p, int size) {
  return isBlank(*p) || *p == '"' || *p == '\'' || isWildcard(p, size);
}

// A quoted span from behind its opening quote to its closing one (or the
// end of the line); `p` ends behind it.
std::string readQuoted(const char*& p, char quote) {
  std::string text;
  appendSpan(text, p, quote == '"', [quote](const char* c, int) { return *c == quote; });
  if (*p == quote) ++p;
  return text;
}

CommandWord readWord(const char*& p) {
  CommandWord word;
  while (*p != '\0' && !isBlank(*p)) {
    const bool first = word.parts.empty();
    // An apostrophe without a partner is a character.
    if (*p == '\'' && !singleQuoteCloses(p)) {
      word.parts.push_back({WordPart::Plain, std::string(1, *p++)});
      continue;
    }
    if (*p == '"' || *p == '\'') {
      const char quote = *p++;
      if (quote == '"' && first && driveBeforeSeparator(p)) p += 2;
      word.parts.push_back({WordPart::Quoted, readQuoted(p, quote)});
      continue;
    }
    if (first && driveBeforeSeparator(p)) p += 2;
    if (isWildcard(p, characterSize(p))) {
      word.parts.push_back({WordPart::Wildcard, std::string(1, *p++)});
      continue;
    }
    word.parts.push_back({WordPart::Plain, std::string()});
    appendSpan(word.parts.back().text, p, true, endsPlainRun);
  }
  return word;
}

// ---- Writing for /bin/sh ----------------------------------------------------

// Words the interpreter reads as its own syntax in command position, when
// they are written without quotes (the punctuation ones are escaped as
// characters anyway).
const char* const ReservedWords[] = {
    "case", "coproc", "do",     "done",  "elif",  "else", "esac", "fi",
    "for",  "function", "if",   "in",    "select", "then", "time", "until",
    "while",
};

bool isReservedWord(const CommandWord& word) {
  if (word.parts.size() != 1 || word.parts[0].kind != WordPart::Plain) return false;
  for (const char* reserved : ReservedWords)
    if (word.parts[0].text == reserved) return true;
  return false;
}

bool isAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A byte outside quotes that means nothing to the interpreter. "=" makes
// the first word an assignment, and some interpreters expand "=name" at the
// start of any word: `equalsActs` says the byte stands in such a place.
bool isPlainByte(unsigned char c, bool equalsActs) {
  if (c >= 0x80 || isAsciiLetterOrDigit(c)) return true;
  if (c == '=') return !equalsActs;
  return std::strchr("/.,-_+:@%", c) != nullptr;
}

// Text that reaches the program as it is: between single quotes, where
// nothing acts, each single quote of the text written as '\''.
void appendSingleQuoted(std::string& out, const std::string& text) {
  out += '\'';
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += '\'';
}

// One character (`size` bytes at `p`) written outside quotes. A character
// of several bytes with an ASCII punctuation byte inside (a Shift-JIS trail
// byte equal to "\" or "|") goes between single quotes whole: the
// interpreter reads it right whether it walks bytes or characters. A
// control byte goes there too (a backslash before a line feed would join
// two lines).
void appendPlain(std::string& out, const char* p, int size, bool equalsActs) {
  bool plain = true;
  for (int i = 0; i < size; ++i) plain = plain && isPlainByte(static_cast<unsigned char>(p[i]), equalsActs);
  const auto c = static_cast<unsigned char>(p[0]);
  if (plain) {
    out.append(p, static_cast<size_t>(size));
  } else if (size > 1 || c < 0x20 || c == 0x7F) {
    appendSingleQuoted(out, std::string(p, static_cast<size_t>(size)));
  } else {
    out += '\\';
    out += p[0];
  }
}

// A run of plain characters, walked as readWord cut them: the run holds
// whole characters and ends where one ended. `equalsActs` as isPlainByte,
// for the run's first character; `allActs` for every one of them.
void appendPlainRun(std::string& out, const std::string& run, bool equalsActs, bool allActs) {
  for (size_t i = 0; i < run.size();) {
    const int size = characterSize(run.c_str() + i);
    appendPlain(out, run.c_str() + i, size, allActs || (equalsActs && i == 0));
    i += static_cast<size_t>(size);
  }
}

void appendWord(std::string& out, const CommandWord& word, bool firstWord) {
  if (firstWord && isReservedWord(word)) out += '\\';
  for (const WordPart& part : word.parts) {
    switch (part.kind) {
      case WordPart::Wildcard:
        out += part.text;
        break;
      case WordPart::Quoted:
        appendSingleQuoted(out, part.text);
        break;
      case WordPart::Plain:
        appendPlainRun(out, part.text, &part == &word.parts.front(), firstWord);
        break;
    }
  }
}

}  // namespace

bool driveBeforeSeparator(const char* text) {
  return (text[0] == 'C' || text[0] == 'c') && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

std::string CommandWord::text() const {
  std::string out;
  for (const WordPart& part : parts) out += part.text;
  return out;
}

bool CommandWord::hasWildcard() const {
  for (const WordPart& part : parts)
    if (part.kind == WordPart::Wildcard) return true;
  return false;
}

std::vector<CommandWord> readCommandWords(const char* dosLine) {
  std::vector<CommandWord> words;
  if (dosLine == nullptr) return words;
  words.reserve(8);
  for (const char* p = dosLine; *p != '\0';) {
    if (isBlank(*p)) {
      ++p;
      continue;
    }
    words.push_back(readWord(p));
  }
  return words;
}

bool readUnquotedWords(const char* dosLine, std::vector<std::string>& words) {
  words.clear();
  if (dosLine == nullptr || std::strpbrk(dosLine, "\"'*?") != nullptr) return false;
  // Without those bytes every word is one plain run, as readWord reads it,
  // and only a blank ends it.
  words.reserve(8);
  for (const char* p = dosLine; *p != '\0';) {
    if (isBlank(*p)) {
      ++p;
      continue;
    }
    if (driveBeforeSeparator(p)) p += 2;
    // The word is taken whole, then each backslash that starts a character
    // in it becomes "/": where the walk found them, or, past the first
    // few, in a walk of the word (a blank or the end bounds its last
    // character alike).
    const char* start = p;
    const int Noted = 16;
    int separators[Noted];
    int found = 0;
    for (; *p != '\0' && !isBlank(*p); p += characterSize(p))
      if (*p == '\\' && found++ < Noted) separators[found - 1] = static_cast<int>(p - start);
    words.emplace_back(start, static_cast<size_t>(p - start));
    std::string& word = words.back();
    if (found <= Noted) {
      for (int i = 0; i < found; ++i) word[static_cast<size_t>(separators[i])] = '/';
      continue;
    }
    for (size_t i = 0; i < word.size(); i += static_cast<size_t>(characterSize(&word[i])))
      if (word[i] == '\\') word[i] = '/';
  }
  return true;
}

std::string interpreterLine(const std::vector<CommandWord>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    appendWord(out, words[i], i == 0);
  }
  return out;
}

}  // namespace detail
}  // namespace host
