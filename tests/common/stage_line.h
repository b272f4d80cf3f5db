// A DOS command line cut into the stages of a pipeline, the way the tests
// write one: at each "|" outside double quotes up to the first empty
// stage, each stage with its redirections taken out and their targets read
// as file names. The shell builds its stages from a parsed segment
// instead (shell/expand/arguments.h).
#pragma once

#include <cstring>
#include <vector>

#include "base/programs.h"
#include "base/redirection_syntax.h"

// The file name after a redirection operator, blanks before it skipped,
// read as readTargetWord reads it, its separators as written (as the
// shell keeps them); advances the cursor.
inline void readRedirectTarget(const char*& cursor, String& name) {
  while (*cursor && isWhiteSpace(static_cast<unsigned char>(*cursor))) ++cursor;
  readTargetWord(cursor, name);
}

// A stage as written: its text without the redirections, which go to the
// stage's list with their targets read as file names.
inline void parseStage(const char* text, Stage& stage) {
  SegmentPieces pieces;
  parseSegment(text, SegmentSyntax{}, pieces);
  stage.command.reserve(static_cast<int>(std::strlen(text)));
  for (const SegmentPiece& piece : pieces) {
    if (piece.kind != PieceKind::Redirect) {
      stage.command.append(piece.text);
      continue;
    }
    stage.redirections.push_back(piece.redirection);
    const char* target = piece.redirection.target.text();
    readRedirectTarget(target, stage.redirections.back().target);
  }
}

// The stages of a line: the non-empty heads before each unquoted "|", up
// to the first empty one.
inline void cutStages(const char* line, std::vector<Stage>& stages) {
  String rest(line);
  String head;
  for (int found = '|'; found == '|';) {
    found = rest.splitAt("|", head, rest, true);
    if (head.empty()) return;
    stages.emplace_back();
    parseStage(head.text(), stages.back());
  }
}

// Runs the stages of a line (runPipeline).
inline int runPipelineLine(const char* line, ProgramStart start) {
  std::vector<Stage> stages;
  cutStages(line, stages);
  return runPipeline(stages, start);
}
