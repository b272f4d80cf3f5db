// What a command word means: alias, suffix, built-in, sub or program.
#pragma once

#include "shell/shell.h"

// Every built-in command: the shell that runs it and its argument text;
// 0 goes on, any other result stops the shell.
typedef int (*CommandFunction)(Shell& shell, const String& args);

class BuiltinEntry : public Object {
 public:
  explicit BuiltinEntry(CommandFunction f) : function(f) {}
  CommandFunction function;
};

// One built-in command of the list that commands/ hands in.
struct BuiltinCommand {
  const char* name;
  CommandFunction function;
};

// The list of built-in commands, sorted by name; commands/registry.cpp
// hands it in during static initialisation (this layer cannot name the
// commands, which are built on it). The list is not copied.
void provideBuiltinCommands(const BuiltinCommand* commands, int count);

extern Dictionary builtinTable;
// Fills builtinTable from the list provided; works only the first time.
void registerBuiltins();

// Appends a pipeline segment with its command word replaced by its alias,
// or preceded by the command of its suffix association.
void rewriteSegment(String& dst, const String& word, const String& args);
// -1 when the shell is to stop; 0 otherwise.
int runCommand(Shell& shell, const String& line);
void expandAlias(String& dst, const String& args, const Vector& argv,
                 const String& replacement);
void convertArguments(String& dst, const String& args);
// 0 when it wrote the associated command into dst; 1 when none applies.
int suffixCommand(String& dst, const String& args, const char* word,
                  const char* prefix);
// 0 with the path in `found`; -1 when the name is not on the path.
int searchPath(String& found, const char* name);
