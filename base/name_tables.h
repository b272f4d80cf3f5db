// The four global name tables (aliases, suffixes, options, folders). The
// option table is also the store of the shell's variables.
#pragma once

#include "base/dictionary.h"

extern Dictionary aliasTable;
extern Dictionary suffixTable;
extern Dictionary optionTable;
extern Dictionary folderTable;

// True when the option is present, whatever its text (a switch).
bool optionSet(const char* name);
// The option's text, or null when absent.
const char* optionText(const char* name);
// Stores a copy of `value` under `key` (not folded), replacing the old one.
void putText(Dictionary& table, const String& key, const String& value);
void setOption(const char* name, const char* value);
