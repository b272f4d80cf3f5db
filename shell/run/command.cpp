#include "shell/run/command.h"

#include <memory>
#include <new>
#include <vector>

#include "base/handles.h"
#include "shell/name_tables.h"
#include "base/programs.h"
#include "platform/host.h"
#include "shell/expand/arguments.h"
#include "shell/expand/words.h"
#include "shell/road.h"
#include "shell/run/builtins.h"
#include "shell/run/command_streams.h"
#include "shell/run/jobs.h"
#include "shell/run/subs.h"

namespace {

ProgramStart programStart() {
  return switchSet(Switch::Standalone) ? ProgramStart::Direct : ProgramStart::Interpreter;
}

// The here-document files made for one command, removed when it ends.
class CommandFiles {
 public:
  explicit CommandFiles(Shell& runner) : shell(runner), first(runner.tempFiles.count()) {}
  ~CommandFiles() {
    while (shell.tempFiles.count() > first) {
      Object* name = shell.tempFiles.removeAt(shell.tempFiles.count() - 1);
      host::removeFile(static_cast<String*>(name)->text());
      delete name;
    }
  }
  CommandFiles(const CommandFiles&) = delete;
  CommandFiles& operator=(const CommandFiles&) = delete;

 private:
  Shell& shell;
  int first;
};

// The stages of the pipeline's segments from `first` on, up to the first
// blank one; `head` is segment 0, already expanded. 0, or -1 when a
// backquote substitution overflowed or the stages were refused (status 1,
// as for a program that cannot open its input), or NoTemporaryFile (then
// nothing may run).
int buildStages(Shell& shell, const Pipeline& pipeline, size_t first, const ExpandedSegment& head,
                std::vector<Stage>& stages) {
  for (size_t i = first; i < pipeline.segments.size(); ++i) {
    ExpandedSegment expanded = i == 0 ? head : ExpandedSegment(shell, pipeline.segments[i]);
    if (expanded.blank()) break;
    stages.emplace_back();
    if (int failed = buildStage(shell, expanded, stages.back())) return failed;
  }
  if (!pipelineRefused(stages)) return 0;
  shell.exitStatus = 1;
  return -1;
}

// The programs on the right of a built-in's pipe, started before it runs
// and reading the pipe it writes into while it runs. False after the
// host's reason, named after the command on the right, when no pipe can
// be made (nothing may run then).
bool openPipe(const std::vector<Stage>& stages, std::unique_ptr<PipelineRun>& run,
              std::unique_ptr<PipeWriter>& pipe) {
  int readEnd = -1;
  int writeEnd = -1;
  if (host::makePipe(readEnd, writeEnd) != 0) {
    String command(stages.front().command);
    reportSystemError(command.trim().text());
    return false;
  }
  pipe.reset(new PipeWriter(writeEnd));
  run.reset(new PipelineRun(stages, programStart(), readEnd));
  return true;
}

// The built-in has ended: the programs read the end of their input, and
// the last one's status is the shell's exit status.
void finishPipe(Shell& shell, PipeWriter& pipe, PipelineRun& run) {
  pipe.close();
  shell.exitStatus = static_cast<int16_t>(run.wait());
}

// A built-in or a sub: `body`(args) runs with the streams its redirections
// and pipe set, while the programs on the right of the pipe read it.
// The result of body, or 0 when the command was refused.
// The argument text `command` gets: 0, or -1 after the overflow message.
int argumentsOf(Shell& shell, const ExpandedSegment& head, bool last, const BuiltinCommand& command,
                String& args) {
  if (command.arguments == ArgumentText::AsWritten) {
    writtenArguments(head, last, args);
    return 0;
  }
  return builtinArguments(shell, head, last, args);
}

// A statement stopped because a temporary file it needed could not be
// made ends with a failure.
int stopped(Shell& shell, int failure) {
  if (failure == NoTemporaryFile) shell.exitStatus = 1;
  return 0;
}

// The body with the streams its redirections and pipe set, the programs
// on the right of the pipe reading it meanwhile.
template <typename Body>
int runWithStreams(Shell& shell, const ExpandedSegment& head, bool last, const BuiltinCommand& command,
                   const std::vector<Stage>& rightSide, Body& body) {
  // The pipe is closed before the programs are waited for: they read its
  // end first.
  std::unique_ptr<PipelineRun> run;
  std::unique_ptr<PipeWriter> pipe;
  int result = 0;
  {
    CommandStreams streams(shell);
    if (streams.redirect(head, !rightSide.empty()) != 0) return 0;
    if (!rightSide.empty()) {
      // Without a pipe nothing runs, and the statement failed.
      if (!openPipe(rightSide, run, pipe)) {
        shell.exitStatus = 1;
        return 0;
      }
      streams.pipeInto(*pipe);
    }
    if (command.handles == StandardHandles::Follow || head.runsCommands()) streams.forceHandles();
    String args;
    if (int failed = argumentsOf(shell, head, last, command, args)) return stopped(shell, failed);
    result = body(args);
  }
  if (pipe != nullptr) finishPipe(shell, *pipe, *run);
  return result;
}

template <typename Body>
int runInShell(Shell& shell, const Pipeline& pipeline, const ExpandedSegment& head,
               const BuiltinCommand& command, Body body) {
  const bool last = pipeline.segments.size() == 1;
  // Without a redirection or a pipe the streams stay as they are.
  if (last && !head.redirects()) {
    String args;
    int failed = argumentsOf(shell, head, last, command, args);
    return failed != 0 ? stopped(shell, failed) : body(args);
  }
  std::vector<Stage> rightSide;
  if (int failed = buildStages(shell, pipeline, 1, head, rightSide)) return stopped(shell, failed);
  return runWithStreams(shell, head, last, command, rightSide, body);
}

// How a sub's call is prepared: as a built-in that runs commands.
const BuiltinCommand SubCall = {"", nullptr};

// Programs the terminal's stop key stopped become a job; the statement
// goes on as after a failure.
void runStages(Shell& shell, const Stage* stages, size_t count, const String& text) {
  // The runner flushes what the shell wrote before the program starts.
  PipelineRun run(stages, count, programStart());
  shell.exitStatus = static_cast<int16_t>(run.wait());
  if (int job = run.takeStoppedJob()) {
    String name(text);
    shellJobs().addStopped(job, name.trim(), conErr);
  }
}

void runExternal(Shell& shell, const Pipeline& pipeline, const ExpandedSegment& head) {
  std::vector<Stage> stages;
  if (int failed = buildStages(shell, pipeline, 0, head, stages)) {
    stopped(shell, failed);
    return;
  }
  runStages(shell, stages.data(), stages.size(), pipeline.text);
}

}  // namespace

int runCommand(Shell& shell, const Pipeline& pipeline, const CommandWord* known) {
  if (pipeline.segments.empty()) return 0;
  CommandFiles files(shell);
  ExpandedSegment head(shell, pipeline.segments[0], known != nullptr ? &known->cut : nullptr);
  CommandWord found;
  if (known == nullptr) {
    resolveCommandWord(head.command.word, found);
    known = &found;
  }
  const String& word = head.command.word;
  switch (known->meaning) {
    case Meaning::Brace: {
      String written, rest;
      pipeline.text.splitWord(written, rest);
      return road.defineBraceSub(shell, word, rest);
    }
    case Meaning::Builtin: {
      const BuiltinCommand& command = *known->builtin;
      int result = runInShell(shell, pipeline, head, command,
                              [&](const String& args) { return command.function(shell, args); });
      return result != 0 ? -1 : 0;
    }
    case Meaning::Sub: {
      // Held: a backquoted command that the call's arguments run may
      // define the sub anew.
      SubHold hold(*known->sub);
      runInShell(shell, pipeline, head, SubCall, [&](const String& args) {
        hold.body().call(shell, word, args);
        return 0;
      });
      return 0;
    }
    default:
      runExternal(shell, pipeline, head);
      return 0;
  }
}


void runProgramStage(Shell& shell, const Stage& stage, const String& text) {
  runStages(shell, &stage, 1, text);
}

// A loop's body is read before the copy is made, from where the shell
// reads (the terminal, say, which the copy does not hold): the copy runs
// it all, and the shell goes on after the loop's end.
int runInBackground(Shell& shell, const Pipeline& pipeline, const CommandWord* known) {
  std::unique_ptr<Shell> ahead;
  if (known != nullptr && known->meaning == Meaning::Builtin && road.readBlockAhead != nullptr)
    ahead.reset(road.readBlockAhead(shell, *known->builtin));
  // What the shell wrote comes out once, before the copy is made.
  flushPendingOutput();
  bool inCopy = false;
  int job = host::startShellCopy(inCopy);
  if (inCopy) {
    Shell& runner = ahead != nullptr ? *ahead : shell;
    CallerStreams streams(runner, shell);
    // The job's status is that of what it ran: 0 for built-ins alone.
    runner.exitStatus = 0;
    int result = runCommand(runner, pipeline, known);
    host::endShellCopy(result == -1 && runner.exitCode >= 0 ? runner.exitCode : runner.exitStatus);
  }
  if (job < 0) {
    reportSystemError("&");
    return 0;
  }
  if (job > 0) shellJobs().addRunning(job, pipeline.text, conErr);
  shell.exitStatus = 0;
  return 0;
}
