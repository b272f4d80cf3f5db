// The built-in command table: the list commands/ hands in at start, and the
// commands a program adds while it runs.
#pragma once

#include <cstdint>

#include "shell/shell.h"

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

// A list of built-in commands, sorted by name, handed in during static
// initialisation: commands/registry.cpp hands in the built-ins (this layer
// cannot name the commands, which are built on it), a test program its
// probes too. One list is not copied: it is the table itself, searched by
// halves; several are merged by name at the first look-up.
void provideBuiltinCommands(const BuiltinCommand* commands, int count);

// What a list handed in must be, for the search by halves to find every
// name: each name in lower case and in strictly ascending byte order (so
// none twice). A list checks itself at compile time with it.
template <int Count>
constexpr bool inNameOrder(const BuiltinCommand (&commands)[Count]) {
  for (int i = 0; i < Count; ++i) {
    const char* name = commands[i].name;
    for (const char* p = name; *p != '\0'; ++p)
      if (*p >= 'A' && *p <= 'Z') return false;
    if (i == 0) continue;
    const char* before = commands[i - 1].name;
    int k = 0;
    while (before[k] != '\0' && before[k] == name[k]) ++k;
    if (static_cast<unsigned char>(before[k]) >= static_cast<unsigned char>(name[k])) return false;
  }
  return true;
}

// The command a key (a command word folded to lower case) names: a name of
// the table, or such a name with "__" before and
// after it (which reaches the built-in whatever alias or sub has the plain
// name); null for any other key.
const BuiltinCommand* findBuiltin(const char* key);
