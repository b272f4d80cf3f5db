#include "base/programs.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/handles.h"
#include "base/paths.h"
#include "base/scan.h"
#include "base/writer.h"
#include "platform/host.h"

namespace {

// A stage text longer than this probably failed for its length on DOS.
const int longStageText = 110;

bool isBlank(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

bool endsTarget(char c) { return c == '<' || c == '>' || c == '|'; }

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

// Opens a redirection target: 0, or -1 after the failure was reported
// twice, the second time by the runner.
int redirectToFile(const String& name, const char* mode, HandleSave& save) {
  if (redirectFile(name, mode, save) == 0) return 0;
  writeName(conErr, name.text()).write(": can't open.\n");
  return -1;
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
  HandleSave& of(int handle) { return handle == 0 ? input : handle == 1 ? output : error; }
};

// Carries out one redirection. False when the program must not run: its
// input could not be opened, and it would read the shell's own instead.
// An output that cannot be opened leaves its handle as it was.
bool performRedirection(const Redirection& redirection, StageHandles& handles) {
  HandleSave& save = handles.of(redirection.handle);
  switch (redirection.mode) {
    case RedirectMode::Read:
      return redirectToFile(redirection.target, "r", save) == 0;
    case RedirectMode::Write:
      redirectToFile(redirection.target, "w", save);
      break;
    case RedirectMode::Append:
      redirectToFile(redirection.target, "a", save);
      break;
    case RedirectMode::Duplicate:
      redirectTo(save, redirection.source);
      break;
    case RedirectMode::Discard:
      redirectFile(String("nul"), "w", save);
      break;
  }
  return true;
}

bool onlyBlanks(const String& text) {
  for (const char* p = text.text(); *p; ++p) {
    if (!isBlank(*p)) return false;
  }
  return true;
}

// The temporary files between the stages, all made before any stage runs:
// false after the message when one cannot be made; then none is left and
// nothing of the pipeline may run.
bool makeStageFiles(size_t stageCount, std::vector<String>& files) {
  for (size_t i = 0; i + 1 < stageCount; ++i) {
    String name(temporaryFileName());
    if (!temporaryFileCreated()) {
      reportTemporaryFailure(name);
      for (const String& file : files) host::removeFile(file.text());
      files.clear();
      return false;
    }
    files.push_back(name);
  }
  return true;
}

// The stage's output into its temporary file: false after the message
// when that cannot be opened; then the stage must not run, or its output
// would reach the shell's own.
bool openStageOutput(const String& output, HandleSave& out) {
  return redirectFile(output, "w", out) == 0;
}

}  // namespace

int runPipeline(const std::vector<Stage>& stages, ProgramStart start, const String* firstInput) {
  std::vector<String> files;
  if (!makeStageFiles(stages.size(), files)) return 1;
  int result = 0;
  String input;  // the temporary file the previous stage wrote
  size_t i = 0;
  for (; i < stages.size(); ++i) {
    const Stage& stage = stages[i];
    bool last = i + 1 == stages.size();
    errno = 0;
    HandleSave in(0);
    HandleSave out(1);
    if (i == 0 && firstInput != nullptr) redirectFile(*firstInput, "r", in);
    if (!input.empty()) redirectFile(input, "r", in);
    String output;
    if (!last) output = files[i];
    if (!last && !openStageOutput(output, out)) {
      restore(in);
      if (!input.empty()) host::removeFile(input.text());
      result = 1;
      break;
    }
    result = runSimple(start, stage);
    restore(out);
    restore(in);
    if (!input.empty()) host::removeFile(input.text());
    input = output;
    if (result < 0) {
      if (!output.empty()) host::removeFile(output.text());
      reportFailedStart(stage.command);
      result = NotStarted;
      break;
    }
  }
  // The files of the stages that did not run (a failed start, an output
  // that could not be opened).
  for (size_t rest = i; rest < files.size(); ++rest) host::removeFile(files[rest].text());
  return result;
}

int runSimple(ProgramStart start, const Stage& stage) {
  StageHandles handles;
  for (const Redirection& redirection : stage.redirections)
    if (!performRedirection(redirection, handles)) return 1;
  if (onlyBlanks(stage.command)) return 0;
  // What the shell wrote comes out before what the program writes.
  flushPendingOutput();
  if (start == ProgramStart::Direct) {
    Vector words;
    words.splitWords(stage.command);
    return spawnWords(words);
  }
  return host::runInterpreter(stage.command.text());
}

void readTargetWord(const char*& cursor, String& name) {
  name.release();
  QuoteState quotes;
  // The characters that go over as they are, appended a run at a time.
  const char* run = cursor;
  auto flush = [&] {
    if (cursor > run) name.append(run, static_cast<int>(cursor - run));
  };
  while (*cursor) {
    char c = *cursor;
    if (quotes.outside() && (isBlank(c) || endsTarget(c))) break;
    if (c == '"') {
      flush();
      quotes.pass(c);
      run = ++cursor;
    } else if (c == '%' && quotes.outside()) {
      flush();
      readTargetVariable(++cursor, name);
      run = cursor;
    } else {
      cursor += characterSize(cursor);
    }
  }
  flush();
}

int spawnWords(const Vector& words) {
  if (words.count() == 0) return -1;
  std::vector<std::string> arguments;
  arguments.reserve(words.count());
  // The program's name is looked up, so its quotes only group it; the
  // arguments keep theirs.
  String program(*words.stringAt(0));
  program.mapChars(removeQuote);
  arguments.emplace_back(shortPath(program.text()));
  for (int i = 1; i < words.count(); ++i) arguments.emplace_back(words.stringAt(i)->text());
  return host::runDirect(arguments);
}
