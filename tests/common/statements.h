// The statement at the start of a text, cut off it: how the tests and the
// fuzz targets walk a line statement by statement with the shell's own
// splitter.
#pragma once

#include "shell/plan/statement.h"

// The first statement of `pending` into `statement`; `pending` keeps the
// rest.
inline void splitStatement(String& pending, String& statement) {
  int rest = splitStatementAt(pending, 0, statement);
  pending.assign(pending.text() + rest);
}
