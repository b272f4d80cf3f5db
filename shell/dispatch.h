// What a command word means: alias, suffix, built-in, sub or program.
#pragma once

#include "shell/shell.h"
#include "shell/statement.h"

// Every built-in command: the shell that runs it and its argument text;
// 0 goes on, any other result stops the shell.
typedef int (*CommandFunction)(Shell& shell, const String& args);

// The argument text a built-in gets, its redirections taken out: expanded
// (variables, backquoted commands, tilde and dots words), or as written for
// a command that runs part of it as a statement and expands the rest
// itself, so that nothing in it is expanded twice (if).
enum class ArgumentText { Expanded, AsWritten };

class BuiltinEntry : public Object {
 public:
  explicit BuiltinEntry(CommandFunction f, ArgumentText text = ArgumentText::Expanded)
      : function(f), arguments(text) {}
  CommandFunction function;
  ArgumentText arguments;
};

// One built-in command of the list that commands/ hands in.
struct BuiltinCommand {
  const char* name;
  CommandFunction function;
  ArgumentText arguments = ArgumentText::Expanded;
};

// The list of built-in commands, sorted by name; commands/registry.cpp
// hands it in during static initialisation (this layer cannot name the
// commands, which are built on it). The list is not copied.
void provideBuiltinCommands(const BuiltinCommand* commands, int count);

extern Dictionary builtinTable;
// Fills builtinTable from the list provided; works only the first time.
void registerBuiltins();

// Appends a pipeline segment with its command word replaced by its alias,
// or preceded by the command of its suffix association; true when one of
// them applied (its text may hold operators of its own).
bool rewriteSegment(String& dst, const String& word, const String& args);
// Runs a pipeline: expands its first segment's variables and runs its
// command word as a brace definition, a built-in, a sub or a program. -1
// when the shell is to stop; 0 otherwise.
int runCommand(Shell& shell, const Pipeline& pipeline);
void expandAlias(String& dst, const String& args, const Vector& argv,
                 const String& replacement);
void convertArguments(String& dst, const String& args);
enum class SuffixRewrite {
  Written,  // the associated command was written into dst
  None,     // the word has no suffix association; dst is untouched
};
[[nodiscard]] SuffixRewrite suffixCommand(String& dst, const String& args, const char* word,
                                          const char* prefix);
// 0 with the path in `found`; -1 when the name is not on the path.
int searchPath(String& found, const char* name);
