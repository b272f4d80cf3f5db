// Statements, conditional operators and pipelines.
#pragma once

#include "shell/shell.h"

// Cuts the first statement off `pending` (a blank and ";", or a background
// "&"); `pending` keeps the rest.
void splitStatement(String& pending, String& statement);
// Runs a statement's pipelines joined by "&&" and "||"; -1 stops the shell.
int executeStatement(Shell& shell, const String& statement);
// One pipeline: drive change, label, background, segments and aliases.
int dispatchPipeline(Shell& shell, const String& pipeline);
// The text dispatchPipeline hands to runCommand: 1 with it in `command`, 0
// when nothing is to run (empty, a drive change or a label).
int rewritePipeline(Shell& shell, const String& pipeline, String& command);
