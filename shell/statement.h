// Statements, conditional operators and pipelines: the splitters of a
// command line (its grammar is in base/scan.h) and the alias step.
#pragma once

#include <vector>

#include "base/redirections.h"
#include "shell/shell.h"

// A pipeline as dispatch runs it: its segments after the alias and suffix
// step, each cut into its pieces as written. Nothing in it has been
// expanded, so it can run again (a body line, say) as often as needed.
struct Pipeline {
  std::vector<std::vector<SegmentPiece>> segments;
  // The text as written (trimmed, a background "&" taken off): a brace
  // definition's first body line is what follows its word.
  String text;
};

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

enum class PipelineText {
  Nothing,  // empty, a drive change or a label: nothing is to run
  Command,  // there is a pipeline to run
};
// What dispatchPipeline hands to runCommand.
[[nodiscard]] PipelineText rewritePipeline(Shell& shell, const String& text, Pipeline& pipeline);
// Cuts `text` at "|" and "|&" into segments and parses each, without the
// alias step, appending them to `pipeline`.
void cutPipeline(const String& text, Pipeline& pipeline);
