// Statements, conditional operators and pipelines.
#pragma once

#include "shell/shell.h"

// Copies the statement that starts at `from` in `line` (it ends before a
// blank and ";", or after a background "&") into `statement`; returns where
// the rest begins, the length of `line` when nothing is left.
int splitStatementAt(const String& line, int from, String& statement);
// The same at the start of `pending`, which keeps the rest.
void splitStatement(String& pending, String& statement);
// Runs a statement's pipelines joined by "&&" and "||"; -1 stops the shell.
int executeStatement(Shell& shell, const String& statement);
// One pipeline: drive change, label, background, segments and aliases.
int dispatchPipeline(Shell& shell, const String& pipeline);
// The text dispatchPipeline hands to runCommand: 1 with it in `command`, 0
// when nothing is to run (empty, a drive change or a label).
int rewritePipeline(Shell& shell, const String& pipeline, String& command);
