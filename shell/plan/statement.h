// Statements, conditional operators and pipelines: the splitters of a
// command line (its grammar is in base/scan.h), and the plans that keep
// what they found for a statement that runs again.
#pragma once

#include <optional>
#include <vector>

#include "shell/run/command.h"
#include "shell/shell.h"

// Copies the statement that starts at `from` in `line` (it ends before a
// blank and ";", or after a background "&") into `statement`; returns where
// the rest begins, the length of `line` when nothing is left.
int splitStatementAt(const String& line, int from, String& statement);
// Runs a statement's pipelines joined by "&&" and "||"; -1 stops the shell.
int executeStatement(Shell& shell, const String& statement);
// True when the statement is a program line that nothing expands or
// rewrites, with the stage that runCommand would build for it in `stage`
// (executeStatement starts it at once).
bool plainProgramLine(const String& statement, Stage& stage);
// One pipeline: drive change, label, background, segments and aliases.
int dispatchPipeline(Shell& shell, const String& pipeline);

enum class PipelineText {
  Nothing,  // empty, a drive change or a label: nothing is to run
  Command,  // there is a pipeline to run
};
// What dispatchPipeline hands to runCommand; a drive change or a label
// line is carried out here.
[[nodiscard]] PipelineText rewritePipeline(Shell& shell, const String& text, Pipeline& pipeline);
// Cuts `text` at "|" and "|&" into segments and parses each, without the
// alias step, appending them to `pipeline`.
void cutPipeline(const String& text, Pipeline& pipeline);
// The end words of the here-documents a statement holds as written, in the
// order their lines follow it (the alias step aside).
void documentEndWords(const String& statement, std::vector<String>& endWords);

// ---- Plans -------------------------------------------------------------------

// A pipeline analysed for the tables as they are: what the alias step
// makes of its text and, when its command word as written holds nothing
// that expansion changes, what the word means. It holds while
// planCurrent says so; running it expands and runs what it holds.
struct PipelinePlan {
  enum class Kind { Nothing, Drive, Label, Command };
  // What a plan of kind Command runs.
  struct Command {
    Pipeline pipeline;
    // The command word's cut and meaning, when its text as written holds
    // nothing that expansion changes; else they are found at each run.
    std::optional<CommandWord> word;
    // A suffix association took part: where its file is found is looked
    // up again on every run, so the plan is never current.
    bool eachRun = false;
    // A background "&" put the start command in front, or (inCopy) the
    // pipeline runs in a copy of the shell in the background.
    bool background = false;
    bool inCopy = false;
  };
  Kind kind = Kind::Nothing;
  String action;  // Drive: the drive letter; Label: the label
  Command command;
  // What the plan was made from.
  uint32_t meanings = 0;
  uint32_t options = 0;
  bool backquotes = false;
};

// Makes the plan of a pipeline's text into a fresh plan; nothing runs.
void planPipeline(const String& text, PipelinePlan& plan);
// True while nothing the plan was made from has changed.
bool planCurrent(const PipelinePlan& plan);
// Carries it out: the drive change, the label, or runCommand.
int runPipelinePlan(Shell& shell, const PipelinePlan& plan);

// A statement analysed once: its pipelines between "&&" and "||", each
// planned before it first runs and again whenever its plan is stale, so a
// pipeline that changes an alias, an option or a sub is seen by the
// pipelines after it.
struct StatementPlan {
  struct Part {
    String text;
    char op = 0;  // '&' for "&&", '|' for "||" after it; 0 for the last
    bool planned = false;
    PipelinePlan plan;
  };
  std::vector<Part> parts;
  bool backquotes = false;  // the switch it was split with
  // The text was one statement when it was split (a stored statement is,
  // unless the backquote switch changed since it was read).
  bool whole = true;
};

void planStatement(const String& statement, StatementPlan& plan);
// False when the backquote switch changed since the plan was made.
bool splitCurrent(const StatementPlan& plan);
// Runs the parts as executeStatement runs the pipelines; -1 stops the shell.
int runStatementPlan(Shell& shell, StatementPlan& plan);
