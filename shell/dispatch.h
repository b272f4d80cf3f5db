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

// Where the standard handles 1 and 2 point while a built-in runs: where its
// out and err go (a program it runs writes there too), or, for a command
// that only writes through out and err and runs nothing, where they were.
enum class StandardHandles { Follow, Untouched };

// One built-in command of the list that commands/ hands in.
struct BuiltinCommand {
  const char* name;  // lower case
  CommandFunction function;
  ArgumentText arguments = ArgumentText::Expanded;
  StandardHandles handles = StandardHandles::Follow;
};

// The list of built-in commands, sorted by name; commands/registry.cpp
// hands it in during static initialisation (this layer cannot name the
// commands, which are built on it). The list is not copied: it is the
// table itself, searched by halves.
void provideBuiltinCommands(const BuiltinCommand* commands, int count);
// The built-in list as handed in.
int builtinCount();
const BuiltinCommand& builtinAt(int index);

// The command a key (a command word folded to lower case) names: a name of
// the list or of the added commands, or such a name with "__" before and
// after it (which reaches the built-in whatever alias or sub has the plain
// name); null for any other key.
const BuiltinCommand* findBuiltin(const char* key);

// Commands a program adds to the list while it runs (a test's probes):
// found like built-ins, after them. Adding a name again replaces the
// command; the name's text must live as long as the command is added.
void addCommand(const BuiltinCommand& command);
void removeCommand(const char* name);

// Counts the changes of what a command word may mean: aliases, suffixes,
// subs and added commands. A meaning found earlier holds while the count
// is what it was.
uint32_t meaningGeneration();

enum class SegmentRewrite {
  Written,  // the word and its arguments as they were
  Alias,    // the alias text (it may hold operators of its own)
  Suffix,   // the command of the word's suffix association in front of it
};
// Appends a pipeline segment with its command word replaced by its alias,
// or preceded by the command of its suffix association.
SegmentRewrite rewriteSegment(String& dst, const String& word, const String& args);
// Runs a pipeline: expands its first segment's variables and runs its
// command word as a brace definition, a built-in, a sub or a program
// (`known`, when given, holds the word's cut and what it means, found
// before: the word as written holds nothing expansion changes). -1 when
// the shell is to stop; 0 otherwise.
int runCommand(Shell& shell, const Pipeline& pipeline, const CommandWord* known = nullptr);
// What `word` (as expanded) means now.
void resolveCommandWord(const String& word, CommandWord& meaning);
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
