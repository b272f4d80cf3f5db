// The suggestion behind a line: the rest of the newest history entry that
// begins with the line and goes on behind it, from a character of its
// own. Looked for once the line changed; while the line only grows, no
// entry newer than the one found for the line before can begin with it,
// so the look starts there.
#pragma once

#include "base/string.h"
#include "editor/edit_buffer.h"

class History;

class Suggestion {
 public:
  // A new line: what was found for the one before no longer holds.
  void forget() { known = false; }
  // The suggestion for `buffer` from `history`, whose newest entry is the
  // line being edited; empty when there is none.
  const String& forLine(const EditBuffer& buffer, const History& history);

 private:
  // The suggestion for the line as it was at `madeAt`; `firstMatch` is
  // the newest entry that begins with `madeFor` (an entry newer than it
  // begins with no longer text either), -1 when none does.
  bool known = false;
  unsigned madeAt = 0;
  String madeFor;
  int firstMatch = -1;
  String rest;
};
