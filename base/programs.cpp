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

// The words of a direct start, the program's name in its short form. The
// name is looked up, so its quotes only group it; the arguments keep
// theirs.
std::vector<std::string> directWords(const Vector& words) {
  std::vector<std::string> arguments;
  arguments.reserve(words.count());
  String program(*words.stringAt(0));
  program.mapChars(removeQuote);
  arguments.emplace_back(shortPath(program.text()));
  for (int i = 1; i < words.count(); ++i) arguments.emplace_back(words.stringAt(i)->text());
  return arguments;
}

enum class StageStart { Started, NotRun, NoProgram, Failed };

// Starts one stage in `group` after its redirections, which are undone
// once it started. NotRun: its input could not be opened (it would read
// the shell's own instead); NoProgram: nothing but redirections.
StageStart startStage(host::ProgramGroup& group, const Stage& stage, ProgramStart start) {
  StageHandles handles;
  for (const Redirection& redirection : stage.redirections)
    if (!performRedirection(redirection, handles)) return StageStart::NotRun;
  if (onlyBlanks(stage.command)) return StageStart::NoProgram;
  // What the shell wrote comes out before what the program writes.
  flushPendingOutput();
  int started;
  if (start == ProgramStart::Direct) {
    Vector words;
    words.splitWords(stage.command);
    started = words.count() == 0 ? -1 : group.startDirect(directWords(words));
  } else {
    started = group.startInterpreter(stage.command.text());
  }
  return started == 0 ? StageStart::Started : StageStart::Failed;
}

// The pipe the next stage reads; standard output is pointed at its write
// end, which only the stage keeps. -1 after the host's reason when no pipe
// can be made.
int pipeToNextStage(HandleSave& out) {
  int readEnd = -1;
  int writeEnd = -1;
  if (host::makePipe(readEnd, writeEnd) != 0) {
    reportSystemError("pipe");
    return -1;
  }
  // No handle left to keep standard output in: the stage must not run,
  // or it would write into the shell's own output.
  int redirected = redirectTo(out, writeEnd);
  host::closeHandle(writeEnd);
  if (redirected != 0) {
    reportSystemError("pipe");
    host::closeHandle(readEnd);
    return -1;
  }
  return readEnd;
}

}  // namespace

// Programs on the right of a built-in share the shell's group: the
// built-in is the shell's own stage.
static host::Grouping groupingOf(size_t stages, int input) {
  if (input >= 0) return host::Grouping::Shell;
  return stages > 1 ? host::Grouping::Own : host::Grouping::Alone;
}

PipelineRun::PipelineRun(const Stage* stages, size_t count, ProgramStart start, int input)
    : start_(start), group_(groupingOf(count, input)) {
  for (size_t i = 0; i < count && !failed_; ++i) {
    HandleSave in(0);
    HandleSave out(1);
    if (input >= 0) {
      redirectTo(in, input);
      host::closeHandle(input);
      input = -1;
    }
    if (i + 1 < count && (input = pipeToNextStage(out)) < 0) failed_ = true;
    if (!failed_) startNext(stages[i]);
    restore(out);
    restore(in);
  }
  if (input >= 0) host::closeHandle(input);
}

void PipelineRun::startNext(const Stage& stage) {
  errno = 0;
  StageStart started = startStage(group_, stage, start_);
  lastRan_ = started == StageStart::Started;
  lastResult_ = started == StageStart::NotRun ? 1 : 0;
  if (started != StageStart::Failed) return;
  reportFailedStart(stage.command);
  failed_ = true;
}

int PipelineRun::wait() {
  int result = group_.wait();
  if (failed_) return NotStarted;
  return lastRan_ ? result : lastResult_;
}

int runPipeline(const std::vector<Stage>& stages, ProgramStart start, int input) {
  PipelineRun run(stages, start, input);
  return run.wait();
}

int runSimple(ProgramStart start, const Stage& stage) { return runPipeline({stage}, start); }

void readTargetWord(const char*& cursor, String& name) {
  name.release();
  Scanner scan(cursor, false);
  // The characters that go over as they are, appended a run at a time.
  const char* run = cursor;
  auto flush = [&] {
    if (scan.position() > run) name.append(run, static_cast<int>(scan.position() - run));
  };
  while (!scan.atEnd()) {
    const char c = *scan.position();
    if (scan.quotes().outside() && (isBlank(c) || endsTarget(c))) break;
    if (scan.atQuote()) {
      flush();
      scan.next();
      run = scan.position();
    } else if (c == '%' && scan.quotes().outside()) {
      flush();
      const char* after = scan.position() + 1;
      readTargetVariable(after, name);
      scan.skip(static_cast<int>(after - scan.position()));
      run = after;
    } else {
      scan.next();
    }
  }
  flush();
  cursor = scan.position();
}

int spawnWords(const Vector& words) {
  if (words.count() == 0) return -1;
  return host::runDirect(directWords(words));
}
