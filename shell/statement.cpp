#include "shell/statement.h"

#include "base/name_tables.h"
#include "base/paths.h"
#include "base/scan.h"
#include "platform/host.h"
#include "shell/command_line.h"
#include "shell/dispatch.h"

namespace {

// Backquoted commands are units of a line while the option is set.
bool commandsInLines() { return backquoteLimit() != 0; }

// A label line records where it stands; nothing else happens for it.
void recordLabel(Shell& shell, const String& text) {
  String label(text.text() + 1);
  label.trim();
  label.mapChars(toLowerAscii);
  if (!label.empty()) shell.setLabel(label);
}

// The command put in front of a background statement.
void appendStartCommand(String& command) {
  const char* start = optionText("start");
  command.append(start ? start : "start");
  command.append(' ');
}

// One part of a pipeline between "|": its text, " 2>&1" added when the
// operator after it was "|&", and whether a "|" followed it.
struct PipeCut {
  String text;
  bool piped = false;
};

// Cuts at every "|" outside double quotes and backquoted commands; the part
// after the last one is a cut too, empty when the text ends with "|".
void cutAtPipes(const String& text, std::vector<PipeCut>& cuts) {
  const char* start = text.text();
  Scanner scan(start, commandsInLines());
  while (scan.seek("|")) {
    cuts.push_back(PipeCut{String(start, static_cast<int>(scan.position() - start)), true});
    scan.skip(1);
    if (*scan.position() == '&') {
      cuts.back().text.append(" 2>&1");
      scan.skip(1);
    }
    start = scan.position();
  }
  cuts.push_back(PipeCut{String(start), false});
}

void appendSegment(const String& text, Pipeline& pipeline) {
  pipeline.segments.emplace_back();
  parseSegment(text.text(), SegmentSyntax{commandsInLines(), true}, pipeline.segments.back());
}

void appendSegments(const String& text, Pipeline& pipeline) {
  std::vector<PipeCut> cuts;
  cutAtPipes(text, cuts);
  for (const PipeCut& cut : cuts) appendSegment(cut.text, pipeline);
}

// The pipeline's segments, each one's command word replaced by its alias or
// preceded by its suffix command; `prefix` goes in front of the first. An
// alias text that holds "|" adds segments. A segment followed by a "|"
// keeps a blank at its end (a built-in's argument text holds it).
void rewriteSegments(const String& text, const String& prefix, Pipeline& pipeline) {
  std::vector<PipeCut> cuts;
  cutAtPipes(text, cuts);
  for (size_t i = 0; i < cuts.size(); ++i) {
    String segment(i == 0 ? prefix : String());
    String word, args;
    cuts[i].text.splitWord(word, args);
    word.mapChars(slashToBackslash);
    bool rewritten = rewriteSegment(segment, word, args);
    if (cuts[i].piped) segment.append(' ');
    // Only an alias or suffix text, or the start command, can hold a "|"
    // of its own.
    if (rewritten || (i == 0 && !prefix.empty()))
      appendSegments(segment, pipeline);
    else
      appendSegment(segment, pipeline);
  }
}

}  // namespace

int splitStatementAt(const String& line, int from, String& statement) {
  const char* t = line.text() + from;
  statement.release();
  Scanner scan(t, commandsInLines());
  while (scan.seek(" \t\n\v\f\r&")) {
    char c = *scan.position();
    int at = static_cast<int>(scan.position() - t);
    if (c != '&' && scan.followedBy(';')) {
      statement.assign(t, at);
      return from + at + 2;
    }
    if (c == '&' && scan.previous() != '>' && scan.previous() != '|') {
      if (!scan.followedBy('&')) {
        statement.assign(t, at + 1);
        return from + at + 1;
      }
      scan.skip(2);  // "&&" stays in the statement
      continue;
    }
    scan.next();
  }
  int end = static_cast<int>(scan.position() - t);
  statement.assign(t, end);
  return from + end;
}

void splitStatement(String& pending, String& statement) {
  int rest = splitStatementAt(pending, 0, statement);
  pending.assign(pending.text() + rest);
}

int executeStatement(Shell& shell, const String& statement) {
  const char* partStart = statement.text();
  Scanner scan(partStart, commandsInLines());
  while (scan.seek("&|")) {
    char c = *scan.position();
    if (!scan.followedBy(c)) {
      scan.next();
      continue;
    }
    int result = dispatchPipeline(shell, String(partStart, static_cast<int>(scan.position() - partStart)));
    // A stop (exit) is never lost to the operators that follow it, and an
    // interrupt or an end signal leaves the rest of the statement unrun.
    if (result == -1 || host::interruptPending() || host::endRequested()) return result;
    bool goOn = (c == '&') == (shell.exitStatus == 0);
    if (!goOn) return result;
    scan.skip(2);
    partStart = scan.position();
  }
  return dispatchPipeline(shell, String(partStart));
}

PipelineText rewritePipeline(Shell& shell, const String& pipelineText, Pipeline& pipeline) {
  String text(pipelineText);
  text.trim();
  pipeline = Pipeline();
  if (text.empty()) return PipelineText::Nothing;
  if (text.length() == 2 && text[1] == ':' && isAsciiLetter(text[0])) {
    selectDrive(text[0]);
    return PipelineText::Nothing;
  }
  if (text[0] == ':') {
    recordLabel(shell, text);
    return PipelineText::Nothing;
  }
  String prefix;
  // The last byte first: lastChar walks the whole text.
  if (text[text.length() - 1] == '&' && text.lastChar() == '&') {
    appendStartCommand(prefix);
    text.eraseLast();
  }
  pipeline.text = text;
  rewriteSegments(text, prefix, pipeline);
  return PipelineText::Command;
}

void cutPipeline(const String& text, Pipeline& pipeline) {
  pipeline.text = text;
  appendSegments(text, pipeline);
}

int dispatchPipeline(Shell& shell, const String& text) {
  Pipeline pipeline;
  if (rewritePipeline(shell, text, pipeline) == PipelineText::Nothing) return 0;
  return runCommand(shell, pipeline);
}
