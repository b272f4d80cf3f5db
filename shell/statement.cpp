#include "shell/statement.h"

#include "base/name_tables.h"
#include "base/paths.h"
#include "shell/dispatch.h"
#include "shell/text_walk.h"

namespace {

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

// Cuts the pipeline into segments and rewrites each one's command word.
void appendSegments(String& command, String rest) {
  do {
    String segment;
    int separator = rest.splitAt("|", segment, rest);
    if (separator && rest.startsWith("&")) {
      rest.eraseFirst();
      segment.append(" 2>&1");
    }
    String word, args;
    segment.splitWord(word, args);
    word.mapChars(slashToBackslash);
    rewriteSegment(command, word, args);
    if (separator) command.append(" | ");
  } while (!rest.empty());
}

}  // namespace

int splitStatementAt(const String& line, int from, String& statement) {
  const char* t = line.text() + from;
  bool quoted = false;
  char previous = 0;
  statement.release();
  int i = 0;
  while (t[i]) {
    int size = characterSize(t + i);
    if (size == 1 && !quoted) {
      if (isWhiteSpace(static_cast<unsigned char>(t[i])) && t[i + 1] == ';') {
        statement.assign(t, i);
        return from + i + 2;
      }
      if (t[i] == '&' && previous != '>' && previous != '|') {
        if (t[i + 1] != '&') {
          statement.assign(t, i + 1);
          return from + i + 1;
        }
        size = 2;  // "&&" stays in the statement
      }
    }
    if (t[i] == '"') quoted = !quoted;
    previous = t[i + size - 1];
    i += size;
  }
  statement.assign(t, i);
  return from + i;
}

void splitStatement(String& pending, String& statement) {
  int rest = splitStatementAt(pending, 0, statement);
  pending.assign(pending.text() + rest);
}

int executeStatement(Shell& shell, const String& statement) {
  const char* t = statement.text();
  const char* partStart = t;
  bool quoted = false;
  const char* p = t;
  while (*p) {
    bool both = !quoted && ((p[0] == '&' && p[1] == '&') || (p[0] == '|' && p[1] == '|'));
    if (!both) {
      if (*p == '"') quoted = !quoted;
      p += characterSize(p);
      continue;
    }
    int result = dispatchPipeline(shell, String(partStart, static_cast<int>(p - partStart)));
    // A stop (exit) is never lost to the operators that follow it.
    if (result == -1) return result;
    bool goOn = (p[0] == '&') == (shell.exitStatus == 0);
    if (!goOn) return result;
    p += 2;
    partStart = p;
  }
  return dispatchPipeline(shell, String(partStart, static_cast<int>(p - partStart)));
}

int rewritePipeline(Shell& shell, const String& pipeline, String& command) {
  String text(pipeline);
  text.trim();
  command.release();
  if (text.empty()) return 0;
  if (text.length() == 2 && text[1] == ':' && isAsciiLetter(text[0])) {
    selectDrive(text[0]);
    return 0;
  }
  if (text[0] == ':') {
    recordLabel(shell, text);
    return 0;
  }
  if (text.lastChar() == '&') {
    appendStartCommand(command);
    text.eraseLast();
  }
  appendSegments(command, text);
  return 1;
}

int dispatchPipeline(Shell& shell, const String& pipeline) {
  String command;
  if (!rewritePipeline(shell, pipeline, command)) return 0;
  return runCommand(shell, command);
}
