#include "editor/command_word_color.h"

#include "editor/settings.h"
#include "base/scan.h"

namespace {

// A pipe, a statement's end or a redirection: the runner cuts the segment
// there before it cuts the word (`c` is the scanner's syntax(): 0 for a
// character that is quoted or of several bytes).
bool cutsSegment(char c) { return c == '|' || c == '&' || c == '<' || c == '>'; }

}  // namespace

void CommandWordColor::update(const EditBuffer& buffer, CommandKindHook ask, LineColors& colors) {
  if (ask == nullptr || !settings().isSet("colorcmd")) {
    from = to = 0;
    known = false;
    return;
  }
  if (known && looked == buffer.changeCount()) return;
  looked = buffer.changeCount();
  int i = 0;
  while (i < buffer.length && buffer.unitSize(i) == 1 && isWhiteSpace(static_cast<unsigned char>(buffer.chars[i])))
    ++i;
  from = i;
  // Quoted and cut as the runner reads the word: up to the word boundary
  // (white space ends it even where a mark joins it into one unit on the
  // screen), or to an operator before that. The buffer ends in a NUL.
  const char* text = buffer.chars + from;
  QuoteState quotes;
  const char* end = wordEnd(text, quotes);
  Scanner scan(text, false);
  while (scan.position() < end && !cutsSegment(scan.syntax())) scan.next();
  to = static_cast<int>(scan.position() - buffer.chars);
  String word;
  buffer.copyOut(from, to - from, word);
  if (known && word == asked) return;
  known = true;
  asked = word;
  color = word.empty() ? std::string() : colors.command(ask(word));
}

const std::string& CommandWordColor::colorAt(int i) const {
  static const std::string none;
  return i >= from && i < to ? color : none;
}
