// Preparing a command line: backquote substitution, here-documents and the
// DOS command line of an external program.
#pragma once

#include "shell/shell.h"

// Appends `word` to a command line, in double quotes when it holds a blank
// or a tab, so that it stays one word.
void appendCommandWord(String& out, const String& word);
// 1024 when the option "backquote" is set, else 0 (backquotes are text).
int backquoteLimit();
// Runs the command between backquotes (the cursor stands after the opening
// one) and appends its output as one line of words; leaves the cursor on the
// closing backquote. 0, or -1 when `out` reached `limit`.
int substituteCommand(Shell& shell, int limit, String& out, const char*& cursor);
// A backquote substitution at `p` when the option allows one: 1 with `p`
// past the closing backquote, 0 when `p` holds none, -1 after writing
// `overflow` to standard error.
int substituteAt(Shell& shell, String& out, const char*& p, const char* overflow);
// 0 with the DOS command line of `line` in `out`; -1 when a backquote
// substitution overflowed.
int buildCommandLine(Shell& shell, String& out, const String& line);
// Reads a here-document into a temporary file (the cursor stands at "<<" or
// "<=") and appends `separator` and the file's name to `out`.
void readHereDocument(Shell& shell, char separator, String& out, const char*& cursor);
