// What a command word means: a brace definition, a built-in, a sub or a
// program, and the count whose change says a meaning found earlier is stale.
#pragma once

#include <cstdint>

#include "shell/expand/words.h"

struct BuiltinCommand;
class SubBody;

// What a pipeline's command word means.
enum class Meaning { Unknown, Brace, Builtin, Sub, Program };

// A command word as cut off its segment, and what it means.
struct CommandWord {
  WordCut cut;
  Meaning meaning = Meaning::Unknown;
  const BuiltinCommand* builtin = nullptr;
  SubBody* sub = nullptr;
};

// Counts the changes of what a command word may mean: aliases, suffixes
// and subs (the built-in table is fixed at start). A meaning found earlier
// holds while the count is what it was.
uint32_t meaningGeneration();

// What `word` (as expanded) means now.
void resolveCommandWord(const String& word, CommandWord& meaning);
// 0 with the path in `found`; -1 when the name is not on the path.
int searchPath(String& found, const char* name);
