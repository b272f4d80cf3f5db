#include "base/braces.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "base/scan.h"
#include "base/vector.h"

namespace {

const int TooLarge = -2;

// Index of the first "{" outside double quotes, or -1.
int openingBrace(const char* word) {
  const char* brace = findOutside(word, false, [](char c) { return c == '{'; });
  return brace != nullptr ? static_cast<int>(brace - word) : -1;
}

// The group that opens at `open`: `ends` gets the index of the "," or "}"
// that ends each alternative. -1 when the group never closes.
int readGroup(const char* word, int open, std::vector<int>& ends) {
  ends.clear();
  for (Scanner scan(word + open + 1, false); !scan.atEnd(); scan.next()) {
    char c = scan.syntax();
    if (c != ',' && c != '}') continue;
    ends.push_back(static_cast<int>(scan.position() - word));
    if (c == '}') return 0;
  }
  return -1;
}

// The work space of one level of groups, kept from word to word: a large
// expansion then costs no allocation per word it gives.
struct Level {
  std::vector<int> ends;
  std::string text;
};

// The output grows in a std::string, whose growth is geometric, and goes
// into the String once at the end.
class Expansion {
 public:
  // Appends the expansion of `word`; the result as expandBraces. Appending
  // (instead of building each level's text) keeps the cost in proportion to
  // the output however many groups follow one another. Stops with TooLarge
  // as soon as the output passes the limit.
  int append(const char* word, std::size_t depth = 0) {
    int open = openingBrace(word);
    if (open < 0) {
      out += word;
      return 0;
    }
    if (levels.size() <= depth) levels.emplace_back();
    Level& level = levels[depth];
    bool closed = readGroup(word, open, level.ends) == 0;
    if (!closed || level.ends.size() == 1) {
      out += word;
      return closed ? 1 : -1;
    }
    const char* rest = word + level.ends.back() + 1;
    int count = static_cast<int>(level.ends.size());
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += ' ';
      int start = i == 0 ? open + 1 : level.ends[i - 1] + 1;
      level.text.assign(word, open).append(word + start, level.ends[i] - start).append(rest);
      if (append(level.text.c_str(), depth + 1) == TooLarge || static_cast<int>(out.size()) > BraceExpansionLimit)
        return TooLarge;
    }
    return count;
  }

  void separate() { out += ' '; }
  void moveTo(String& target) const { target.assign(out.data(), static_cast<int>(out.size())); }

 private:
  std::string out;
  std::deque<Level> levels;  // a deque keeps each level in place as it grows
};

}  // namespace

int expandBraces(const char* word, String& out) {
  Expansion expansion;
  int result = expansion.append(word);
  if (result == TooLarge) {
    out = word;
  } else {
    expansion.moveTo(out);
  }
  return result;
}

int expandBracesInLine(String& line) {
  Vector words;
  words.splitWords(line);
  Expansion expansion;
  for (int i = 0; i < words.count(); ++i) {
    if (i > 0) expansion.separate();
    if (expansion.append(words.stringAt(i)->text()) == TooLarge) return -1;
  }
  expansion.moveTo(line);
  return 0;
}
