#include "base/braces.h"

#include "base/vector.h"

namespace {

// Index of the first "{" outside double quotes, or -1.
int openingBrace(const char* word) {
  bool quoted = false;
  for (int i = 0; word[i]; i += characterSize(word + i)) {
    if (word[i] == '"') quoted = !quoted;
    if (word[i] == '{' && !quoted) return i;
  }
  return -1;
}

// The group that opens at `open`: the alternatives' own texts (without the
// prefix) and the index just after the closing "}"; -1 when it never closes.
int readGroup(const char* word, int open, Vector& alternatives) {
  bool quoted = false;
  int start = open + 1;
  for (int i = start; word[i]; i += characterSize(word + i)) {
    char c = word[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != ',' && c != '}')) continue;
    alternatives.append(new String(word + start, i - start));
    if (c == '}') return i + 1;
    start = i + 1;
  }
  return -1;
}

// Appends the expansion of `word` to `out`; the result as expandBraces.
// Appending (instead of building each level's text) keeps the cost in
// proportion to the output however many groups follow one another.
int appendExpansion(const char* word, String& out) {
  int open = openingBrace(word);
  if (open < 0) {
    out.append(word);
    return 0;
  }
  Vector alternatives;
  int after = readGroup(word, open, alternatives);
  if (after < 0 || alternatives.count() == 1) {
    out.append(word);
    return after < 0 ? -1 : 1;
  }
  for (int i = 0; i < alternatives.count(); ++i) {
    if (i > 0) out.append(' ');
    String text(word, open);
    text.append(*alternatives.stringAt(i));
    text.append(word + after);
    appendExpansion(text.text(), out);
  }
  return alternatives.count();
}

}  // namespace

int expandBraces(const char* word, String& out) {
  String source(word);  // the word may be the text of `out` itself
  out.release();
  return appendExpansion(source.text(), out);
}

void expandBracesInLine(String& line) {
  Vector words;
  words.splitWords(line);
  line.release();
  for (int i = 0; i < words.count(); ++i) {
    if (i > 0) line.append(' ');
    appendExpansion(words.stringAt(i)->text(), line);
  }
}
