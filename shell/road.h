// Where the road of a line starts again from inside a later phase: a
// backquoted command while a command's arguments are built (expand/), a
// brace definition's block read while its command runs (run/). The phase
// that owns an entry registers it while the program is initialised, as the
// built-ins register their table, so that no phase includes one before it.
#pragma once

#include "base/string.h"

class Shell;
struct BuiltinCommand;

struct Road {
  // Runs the statements of a line one after another, up to its end or a
  // statement that stops the shell (plan/statement.cpp).
  void (*runStatements)(Shell& shell, const String& line);
  // Defines a sub from "name{" and the rest of its statement, reading the
  // block's lines from the shell (read/bodies.cpp). Returns 0.
  int (*defineBraceSub)(Shell& shell, const String& word, const String& rest);
  // For a built-in sent to a copy of the shell (`&`) that reads a block
  // of lines after its statement (a loop's body): the block read from
  // the shell now, before the copy is made, as a shell that hands out its
  // statements and then the block's end, with the shell's arguments; null
  // for a built-in without a block (commands/blocks.cpp).
  Shell* (*readBlockAhead)(Shell& shell, const BuiltinCommand& command);
};

// Constant-initialised, so that the registrations of the phases may run in
// any order before main.
extern Road road;
