// The colours the line editor draws in: the command word by what it would
// run (while "colorcmd" is set) and the suggestion behind the line, taken
// from the option "editcolors" in the form of LS_COLORS ("al=36:nf=1;31").
#pragma once

#include <string>

#include "base/string.h"

// What the command word of a line would run.
enum class CommandKind {
  Unknown,   // nothing to tell (a variable reference, a label): no colour
  Alias,
  Builtin,
  Sub,
  Program,   // found along PATH, named by its path, or opened by a suffix
  NotFound,
};

// The shell's answer for a command word, double quotes as typed: the
// editor sits below the shell, which knows its built-ins and subs.
typedef CommandKind (*CommandKindHook)(const String& word);

// The colour parameters of each kind and of the suggestion; an empty text
// draws in the terminal's normal colour. The keys: "al" alias, "bi"
// built-in, "su" sub, "ex" program, "nf" nothing found, "sg" the
// suggestion. Parameters hold digits and ";" only; an item with anything
// else, or an unknown key, is passed over and the default stays.
class LineColors {
 public:
  const std::string& command(CommandKind kind);
  const std::string& suggestion();

 private:
  enum Slot { AliasColor, BuiltinColor, SubColor, ProgramColor, NotFoundColor, SuggestionColor, SlotCount };
  // Reads the option again when its text changed since the last look.
  void load();

  std::string colors[SlotCount];
  std::string loadedFrom;
  bool loaded = false;
};
