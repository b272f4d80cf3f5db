// The colour of a line's command word: the bytes it takes and the colour
// of what it would run, asked of the shell again only when the word's
// text changed and looked at again only when the line changed.
#pragma once

#include <string>

#include "base/string.h"
#include "editor/edit_buffer.h"
#include "editor/line_colors.h"

class CommandWordColor {
 public:
  // A new line: nothing is known of its word.
  void forget() { known = false; }
  // Brings the word and its colour up to date with `buffer`; while `ask`
  // is null or the option "colorcmd" is not set, no byte is coloured.
  void update(const EditBuffer& buffer, CommandKindHook ask, LineColors& colors);
  // The colour of buffer byte i: the word's for a byte of the word, else
  // the normal colour (empty).
  const std::string& colorAt(int i) const;

 private:
  bool known = false;
  unsigned looked = 0;  // the buffer's change count when it was looked at
  int from = 0, to = 0;
  String asked;
  std::string color;
};
