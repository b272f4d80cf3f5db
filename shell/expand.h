// Variable and argument references, tilde and dots words.
#pragma once

#include "shell/shell.h"

void expandVariables(Shell& shell, String& text);
// 0 when `value` was set; 1 when the name is unknown and has no modifier.
int lookupVariable(const String& name, String& value);
// Appends the ";"-separated pieces of text as blank-separated words.
void splitPathList(const char* text, String& value);
int specialWordLength(const char* text, int quoted, int atWordStart);
void expandSpecialWord(const char*& cursor, int length, String& out);
