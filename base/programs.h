// Running external command lines: pipelines through temporary files, the
// redirections of each stage, and the start of a program.
#pragma once

#include <vector>

#include "base/redirections.h"
#include "base/string.h"
#include "base/vector.h"

// One program of a pipeline: its DOS command line and its redirections, in
// the order written, whose targets are file names by now.
struct Stage {
  String command;
  std::vector<Redirection> redirections;
};

// The status of a program that could not be started, as the interpreter
// gives for a program it cannot find: "if errorlevel 1" holds after it.
const int NotStarted = 127;

// How a stage's program starts: through the command interpreter, or from
// its words without it (the shell's option "standalone").
enum class ProgramStart { Interpreter, Direct };

// Runs the stages one after another, each reading what the one before
// wrote into a temporary file; with `input`, the first stage reads that
// file (which stays). The result of the last stage run: its exit code, or
// NotStarted after the message when it did not start (the stages after it
// do not run). The temporary files are all made first: when one cannot be,
// no stage runs and the result is 1 after the message.
int runPipeline(const std::vector<Stage>& stages, ProgramStart start,
                const String* input = nullptr);
// Runs one stage after its redirections and waits for it. A program
// whose input cannot be opened does not run: the result is then 1.
int runSimple(ProgramStart start, const Stage& stage);
// The word at the cursor as a redirection target is read: up to white space
// or "<", ">", "|" outside double quotes, quotes removed, %NAME% replaced by
// the variable's value; no blanks skipped, slashes kept.
void readTargetWord(const char*& cursor, String& name);
// Starts a program from its words without the command interpreter and
// waits for it.
int spawnWords(const Vector& words);
