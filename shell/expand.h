// Variable and argument references, tilde and dots words.
#pragma once

#include "base/scan.h"
#include "shell/shell.h"

void expandVariables(Shell& shell, String& text);
// The same for one piece of a command line after another: `quotes` says
// whether the piece starts inside double quotes and is left as it ends.
void expandVariables(Shell& shell, String& text, QuoteState& quotes);
// 0 when `value` was set; 1 when the name is unknown and has no modifier.
int lookupVariable(const String& name, String& value);
// Appends the ";"-separated pieces of text as blank-separated words.
void splitPathList(const char* text, String& value);
int specialWordLength(const char* text, int quoted, int atWordStart);
void expandSpecialWord(const char*& cursor, int length, String& out);
