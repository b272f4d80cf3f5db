// What Scanner::seek must find, found the slow way: one character after
// the other with next() and skipCommand(), as every reader of a line
// could walk it.
#pragma once

#include <cstring>

#include "base/scan.h"

// The scanner after seeking `set` from the start of `text` by single
// steps; `found` tells whether it stopped at a member.
inline Scanner seekByStepping(const char* text, bool backquotes, const char* set, bool& found) {
  const bool commands = std::strchr(set, '`') != nullptr;
  Scanner scan(text, backquotes);
  found = false;
  while (!scan.atEnd()) {
    if (commands && scan.opensCommand() && scan.size() == 1) {
      found = true;
      break;
    }
    char c = scan.syntax();
    if (c != 0 && std::strchr(set, c) != nullptr) {
      found = true;
      break;
    }
    scan.next();
  }
  return scan;
}

// True when seek stops where the single steps stop, with the same quote
// state and the same byte before.
inline bool seekMatchesStepping(const char* text, bool backquotes, const char* set) {
  bool expectedFound;
  Scanner expected = seekByStepping(text, backquotes, set, expectedFound);
  Scanner scan(text, backquotes);
  bool found = scan.seek(SeekSet(set));
  return found == expectedFound && scan.position() == expected.position() &&
         scan.previous() == expected.previous() && scan.size() == expected.size() &&
         scan.previousIs('1') == expected.previousIs('1') &&
         scan.previousIs(' ') == expected.previousIs(' ') &&
         scan.quotes().insideQuotes() == expected.quotes().insideQuotes() &&
         scan.quotes().insideSingleQuotes() == expected.quotes().insideSingleQuotes() &&
         scan.quotes().insideCommand() == expected.quotes().insideCommand();
}
