#include "base/programs.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/handles.h"
#include "base/name_tables.h"
#include "base/paths.h"
#include "base/writer.h"
#include "platform/host.h"

namespace {

// A stage text longer than this probably failed for its length on DOS.
const int longStageText = 110;

bool isBlank(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

bool endsTarget(char c) { return c == '<' || c == '>' || c == '|'; }

// The stages of a line: the non-empty heads before each unquoted "|", up
// to the first empty one.
void cutStages(const char* line, Vector& stages) {
  String rest(line);
  String head;
  for (int found = '|'; found == '|';) {
    found = rest.splitAt("|", head, rest);
    if (head.empty()) return;
    stages.append(new String(head));
  }
}

void reportFailedStart(const String& stage) {
  conErr.write(stage.length() > longStageText
                   ? "Too long command line, or bad command or file name.\n"
                   : "Bad command or file name.\n");
}

// After "%" in a redirection target: the variable's value, or the text as
// written when it is unset or never closed. The cursor ends after the
// closing "%", or on what cut the name short.
void readTargetVariable(const char*& cursor, String& name) {
  const char* start = cursor;
  while (*cursor && *cursor != '%' && *cursor != '"' && !endsTarget(*cursor))
    cursor += characterSize(cursor);
  String variable(start, static_cast<int>(cursor - start));
  if (*cursor != '%') {
    name.append('%').append(variable);
    return;
  }
  ++cursor;
  const char* value = getEnv(variable.text());
  if (value) {
    name.append(value);
  } else {
    name.append('%').append(variable).append('%');
  }
}

// Opens a redirection target; a failure is reported twice, the second time
// by the runner (the command still runs with the handle unchanged).
void redirectToFile(const String& name, const char* mode, HandleSave& save) {
  if (redirectFile(name, mode, save) != 0) {
    conErr.write(name.text()).write(": can't open.\n");
  }
}

// After ">" or after a "1>"/"2>" that is not a handle form.
void redirectOutput(const char*& cursor, HandleSave& save) {
  String name;
  const char* mode = readOutputTarget(cursor, name);
  redirectToFile(name, mode, save);
}

// After "1>" or "2>": "&d" duplicates handle d, "&-" discards, anything
// else names a file.
void redirectHandleOrFile(const char*& cursor, HandleSave& save) {
  if (cursor[0] == '&' && cursor[1] >= '0' && cursor[1] <= '9') {
    redirectTo(save, cursor[1] - '0');
    cursor += 2;
  } else if (cursor[0] == '&' && cursor[1] == '-') {
    redirectFile(String("nul"), "w", save);
    cursor += 2;
  } else {
    redirectOutput(cursor, save);
  }
}

struct StageHandles {
  HandleSave input{0};
  HandleSave output{1};
  HandleSave error{2};
  ~StageHandles() {
    restore(error);
    restore(output);
    restore(input);
  }
};

// Performs the redirections of a stage and leaves the rest in `command`.
void takeRedirections(const char* text, StageHandles& handles, String& command) {
  command.reserve(static_cast<int>(std::strlen(text)));
  bool quoted = false;
  for (const char* cursor = text; *cursor;) {
    char c = *cursor;
    if (c == '"') quoted = !quoted;
    if (quoted || c == '"') {
      int size = characterSize(cursor);
      command.append(cursor, size);
      cursor += size;
    } else if (c == '<') {
      String name;
      readRedirectTarget(++cursor, name);
      redirectToFile(name, "r", handles.input);
    } else if (c == '>') {
      redirectOutput(++cursor, handles.output);
    } else if ((c == '1' || c == '2') && cursor[1] == '>') {
      cursor += 2;
      redirectHandleOrFile(cursor, c == '1' ? handles.output : handles.error);
    } else {
      int size = characterSize(cursor);
      command.append(cursor, size);
      cursor += size;
    }
  }
}

bool onlyBlanks(const String& text) {
  for (const char* p = text.text(); *p; ++p) {
    if (!isBlank(*p)) return false;
  }
  return true;
}

// The temporary file the next stage will read. When it cannot be opened the
// stage writes where output went before, and the next stage reads nothing
// of it (so the failure is reported once).
void openStageOutput(String& output, HandleSave& out) {
  output = temporaryFileName();
  bool created = temporaryFileCreated();
  if (redirectFile(output, "w", out) == 0) return;
  if (created) host::removeFile(output.text());
  output.release();
}

}  // namespace

int runPipeline(const char* line) {
  Vector stages;
  cutStages(line, stages);
  int result = 0;
  String input;  // the temporary file the previous stage wrote
  for (int i = 0; i < stages.count(); ++i) {
    const String& stage = *stages.stringAt(i);
    bool last = i == stages.count() - 1;
    errno = 0;
    HandleSave in(0);
    HandleSave out(1);
    if (!input.empty()) redirectFile(input, "r", in);
    String output;
    if (!last) openStageOutput(output, out);
    result = runSimple(0, stage.text());
    restore(out);
    restore(in);
    if (!input.empty()) host::removeFile(input.text());
    input = output;
    if (result < 0) {
      if (!output.empty()) host::removeFile(output.text());
      reportFailedStart(stage);
      break;
    }
  }
  return result;
}

int runSimple(int mode, const char* text) {
  StageHandles handles;
  String command;
  takeRedirections(text, handles, command);
  if (onlyBlanks(command)) return 0;
  // What the shell wrote comes out before what the program writes.
  flushPendingOutput();
  if (optionSet("standalone")) {
    Vector words;
    words.splitWords(command);
    return spawnWords(words, mode);
  }
  return host::runInterpreter(command.text());
}

void readRedirectTarget(const char*& cursor, String& name) {
  while (*cursor && isBlank(*cursor)) ++cursor;
  readTargetWord(cursor, name);
  name.mapChars(slashToBackslash);
}

void readTargetWord(const char*& cursor, String& name) {
  name.release();
  bool quoted = false;
  while (*cursor) {
    char c = *cursor;
    if (!quoted && (isBlank(c) || endsTarget(c))) break;
    if (c == '"') {
      quoted = !quoted;
      ++cursor;
    } else if (c == '%' && !quoted) {
      readTargetVariable(++cursor, name);
    } else {
      int size = characterSize(cursor);
      name.append(cursor, size);
      cursor += size;
    }
  }
}

int spawnWords(const Vector& words, int) {
  if (words.count() == 0) return -1;
  std::vector<std::string> arguments;
  arguments.reserve(words.count());
  arguments.emplace_back(shortPath(words.stringAt(0)->text()));
  for (int i = 1; i < words.count(); ++i) arguments.emplace_back(words.stringAt(i)->text());
  return host::runDirect(arguments);
}

const char* readOutputTarget(const char*& cursor, String& name) {
  const char* mode = "w";
  if (*cursor == '>') {
    ++cursor;
    mode = "a";
  }
  readRedirectTarget(cursor, name);
  return mode;
}
