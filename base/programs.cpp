#include "base/programs.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/handles.h"
#include "base/paths.h"
#include "base/chars.h"
#include "base/stage_handles.h"
#include "base/writer.h"
#include "platform/host.h"

namespace {

// A stage text longer than this probably failed for its length on DOS.
const int longStageText = 110;

bool isBlank(char c) { return isWhiteSpace(static_cast<unsigned char>(c)); }

void reportFailedStart(const String& stage) {
  conErr.write(stage.length() > longStageText
                   ? "Too long command line, or bad command or file name.\n"
                   : "Bad command or file name.\n");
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
  if (!handles.perform(stage.redirections)) return StageStart::NotRun;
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

bool pipelineRefused(const std::vector<Stage>& stages) {
  for (size_t i = 0; i + 1 < stages.size(); ++i)
    for (const Redirection& redirection : stages[i].redirections)
      if (refusedBesidePipe(redirection)) return true;
  return false;
}

int runPipeline(const std::vector<Stage>& stages, ProgramStart start, int input) {
  PipelineRun run(stages, start, input);
  return run.wait();
}

int runSimple(ProgramStart start, const Stage& stage) { return runPipeline({stage}, start); }

int spawnWords(const Vector& words) {
  if (words.count() == 0) return -1;
  return host::runDirect(directWords(words));
}
