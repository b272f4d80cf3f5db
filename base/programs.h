// Running external command lines: the stages of a pipeline together,
// joined by host pipes, each with its redirections (stage_handles.h), and
// the start of a program.
#pragma once

#include <vector>

#include "base/redirection_syntax.h"
#include "base/string.h"
#include "base/vector.h"
#include "platform/host.h"

// One program of a pipeline: its DOS command line and its redirections, in
// the order written, whose targets are file names by now.
struct Stage {
  String command;
  std::vector<Redirection> redirections;
};

// The status of a program that could not be started, as the interpreter
// gives for a program it cannot find: "if errorlevel 1" holds after it.
const int NotStarted = 127;

// How a stage's program starts: through the command interpreter, or from
// its words without it (the shell's option "standalone").
enum class ProgramStart { Interpreter, Direct };

// The stages of a pipeline, started together: each writes into a host
// pipe that the next one reads, the first reads `input` when it is a
// handle (the run closes it) and standard input otherwise, the last
// writes where standard output goes. A stage that does not start gets
// the message and ends the starting: the stages after it do not run,
// and those before it find their pipe closed.
class PipelineRun {
 public:
  PipelineRun(const Stage* stages, size_t count, ProgramStart start, int input = -1);
  PipelineRun(const std::vector<Stage>& stages, ProgramStart start, int input = -1)
      : PipelineRun(stages.data(), stages.size(), start, input) {}
  PipelineRun(const PipelineRun&) = delete;
  PipelineRun& operator=(const PipelineRun&) = delete;
  // Waits for every stage: the last stage's exit code, or NotStarted when
  // a stage did not start; host::StoppedStatus when they stopped.
  int wait();
  // After wait: the host's job the stopped stages became, or 0.
  int takeStoppedJob() { return group_.takeStoppedJob(); }

 private:
  // Starts one stage with standard input and output as they are now.
  void startNext(const Stage& stage);

  ProgramStart start_;
  host::ProgramGroup group_;
  bool failed_ = false;
  // The result of the last stage started when it ran no program: 1 when
  // its input could not be opened, 0 for a stage of redirections only.
  bool lastRan_ = false;
  int lastResult_ = 0;
};

// True after "ambigous redirect." when a stage that writes into the pipe
// to the next names "1>" (refusedBesidePipe): then no stage may start.
bool pipelineRefused(const std::vector<Stage>& stages);
// Runs the stages together and waits for them (PipelineRun).
int runPipeline(const std::vector<Stage>& stages, ProgramStart start, int input = -1);
// Runs one stage after its redirections and waits for it. A program
// whose input cannot be opened does not run: the result is then 1.
int runSimple(ProgramStart start, const Stage& stage);
// Starts a program from its words without the command interpreter and
// waits for it.
int spawnWords(const Vector& words);
