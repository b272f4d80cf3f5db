// What a command word means, decided in one place for the planner, the
// runner and the prompt's colours: a brace definition, a built-in, a sub or
// a program, its suffix association, and the count whose change says a
// meaning found earlier is stale.
#pragma once

#include <cstdint>

#include "shell/expand/words.h"

struct BuiltinCommand;
class SubBody;
enum class CommandKind;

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
// The command a word's suffix is associated with: the extension behind its
// last dot (when no separator follows that), double quotes dropped, any
// letter case; null when there is none.
const String* suffixAssociation(const char* word);
// What the command word typed at the prompt would run, in the order the
// road tries it: an alias, a suffix association, a built-in, a sub, a
// program (named by its path, or found along PATH as the host's
// interpreter looks). A word whose meaning shows only when the line runs
// (a variable or a backquote in it, a drive or a label) is not told.
CommandKind commandKindOf(const String& word);
