// The four global name tables (aliases, suffixes, options, folders). The
// option table is also the store of the shell's variables.
#pragma once

#include "base/dictionary.h"

// Built before anything runs and never destroyed: the program's end does
// not walk them to free what they hold.
extern Dictionary& aliasTable;
extern Dictionary& suffixTable;
extern Dictionary& optionTable;
extern Dictionary& folderTable;

// True when the option is present, whatever its text (a switch).
bool optionSet(const char* name);
// The option's text, or null when absent.
const char* optionText(const char* name);
// Stores a copy of `value` under `key` (not folded), replacing the old one.
void putText(Dictionary& table, const String& key, const String& value);
void setOption(const char* name, const char* value);
// The suffix table has the extension (without its dot) as it is written.
bool suffixAssociated(const char* extension);

// The options read as switches while every line is read and run.
enum class Switch { Backquote, Bracexp, History, Multilinequote, Tilde, Dots, Standalone };
// optionSet of the switch's name, as a flag that is read from the table
// again only after the table changed.
inline bool switchSet(Switch which);

namespace detail {
// The flags of the switches and the table's generation they were read at.
struct Switches {
  bool read = false;
  uint32_t readAt = 0;
  bool flags[7] = {};
};
extern Switches switches;
void readSwitches();
}  // namespace detail

inline bool switchSet(Switch which) {
  if (!detail::switches.read || detail::switches.readAt != optionTable.generation())
    detail::readSwitches();
  return detail::switches.flags[static_cast<int>(which)];
}
