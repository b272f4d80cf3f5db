#include "editor/command_word_color.h"

#include "editor/settings.h"
#include "base/scan.h"

namespace {

// Where the command word ends: white space, or a pipe, a statement's end or
// a redirection, outside quotes.
bool endsCommandWord(const EditBuffer& buffer, int i, bool quoted) {
  if (quoted || buffer.unitSize(i) != 1) return false;
  const char c = buffer.chars[i];
  return isWhiteSpace(static_cast<unsigned char>(c)) || c == '|' || c == '&' || c == '<' || c == '>';
}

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
  // Quoted as the runner reads the word.
  QuoteState quotes;
  for (; i < buffer.length && !endsCommandWord(buffer, i, !quotes.outside()); i += buffer.unitSize(i))
    quotes.pass(buffer.chars + i);
  to = i;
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
