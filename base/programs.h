// Running external command lines: pipelines through temporary files, the
// redirections of each stage, and the start of a program.
#pragma once

#include "base/string.h"
#include "base/vector.h"

// Runs the stages of a DOS command line one after another; the result of
// the last stage run (exit code, or negative when it did not start).
int runPipeline(const char* line);
// Runs one stage with its redirections; mode 0 waits for it.
int runSimple(int mode, const char* text);
// Reads the file name after a redirection operator; advances the cursor.
void readRedirectTarget(const char*& cursor, String& name);
// The word at the cursor as a redirection target is read: up to white space
// or "<", ">", "|" outside double quotes, quotes removed, %NAME% replaced by
// the variable's value; no blanks skipped, slashes kept.
void readTargetWord(const char*& cursor, String& name);
// After ">": a second ">" selects appending. Reads the target name and
// returns the mode, "a" or "w".
const char* readOutputTarget(const char*& cursor, String& name);
// Starts a program from its words without the command interpreter.
int spawnWords(const Vector& words, int mode);
