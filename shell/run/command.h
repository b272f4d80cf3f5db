// Running a pipeline: its command word as a brace definition, a built-in
// (through its command streams), a sub or a program.
#pragma once

#include "base/inline_vector.h"
#include "base/programs.h"
#include "base/redirection_syntax.h"
#include "shell/run/meaning.h"
#include "shell/shell.h"

// A pipeline as runCommand runs it: its segments after the alias and suffix
// step, each cut into its pieces as written. Nothing in it has been
// expanded, so it can run again (a body line, say) as often as needed.
struct Pipeline {
  // Kept without allocation for a pipeline of one segment.
  InlineVector<SegmentPieces, 1> segments;
  // The text as written (trimmed, a background "&" taken off): a brace
  // definition's first body line is what follows its word.
  String text;
};

// Runs a pipeline: expands its first segment's variables and runs its
// command word as a brace definition, a built-in, a sub or a program
// (`known`, when given, holds the word's cut and what it means, found
// before: the word as written holds nothing expansion changes). -1 when
// the shell is to stop; 0 otherwise.
int runCommand(Shell& shell, const Pipeline& pipeline, const CommandWord* known = nullptr);

// Runs one program as runCommand runs an external program, from a stage
// built without a Pipeline: for a line that nothing expands or rewrites.
// `text` names a job the program becomes when it is stopped.
void runProgramStage(Shell& shell, const Stage& stage, const String& text);

// Runs the pipeline as runCommand does, in a copy of the shell in the
// background: a job under job control ("[N] PID"), else unwaited with its
// input from the null device. What it changes stays in the copy. 0.
int runInBackground(Shell& shell, const Pipeline& pipeline, const CommandWord* known = nullptr);
