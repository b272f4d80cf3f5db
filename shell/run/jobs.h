// The shell's jobs: pipelines of programs that the terminal's stop key
// stopped, and those started in the background, by the number the user
// names them with. Only the shell of the prompt has jobs (job control
// needs the terminal); the host keeps their programs.
#pragma once

#include <memory>
#include <vector>

#include "base/string.h"
#include "base/writer.h"
#include "platform/host.h"
#include "shell/shell.h"

struct Job {
  int number = 0;
  int hostJob = 0;
  String line;
  host::JobState state = host::JobState::Running;
  // The work of the shell's own that feeds the job's programs (a built-in
  // set aside with them), kept while it is a job.
  std::shared_ptr<host::AsideWork> work;
};

class JobTable {
 public:
  // The programs of `line` stopped as the host's job `hostJob`: a new job,
  // reported as "[N]+ Stopped  LINE".
  void addStopped(int hostJob, const String& line, Writer& err,
                  std::shared_ptr<host::AsideWork> work = nullptr);
  // They run in the background: a new job, reported as "[N] PID".
  void addRunning(int hostJob, const String& line, Writer& err);
  // The job a name names: "" or "+" the current one (the newest stopped
  // or started), "-" the one before it, a number that job; null for none.
  Job* find(const String& name);
  // The job was continued in the foreground and came back with `status`:
  // stopped again (reported, and the current job), or gone.
  void cameBack(Job& job, int status, Writer& err);
  // The job goes on in the background: it is the current one.
  void continued(Job& job);
  // Every job as "[N]+ State  LINE", oldest first.
  void list(Writer& out);
  // Before a prompt: the jobs that ended or stopped since the last look,
  // once each; ended ones are forgotten.
  void reportChanges(Writer& err);
  // Asked when the shell is to end: true (after "There are stopped
  // jobs.") the first time that stopped jobs remain, and the end is held
  // back; the next time the stopped jobs get SIGHUP and SIGCONT.
  bool holdBackEnd(Writer& err);
  bool empty() const { return jobs.empty(); }

 private:
  Job& add(int hostJob, const String& line, host::JobState state);
  void makeCurrent(int number);
  void forget(int number);
  char markOf(int number) const;
  void writeLine(Writer& writer, const Job& job, const char* state);

  std::vector<Job> jobs;
  // Job numbers, the current one last.
  std::vector<int> recent;
  bool warned = false;
};

// The table of the shell of the prompt.
JobTable& shellJobs();

// How a statement runs: -1 when it stops the shell (executeStatement).
typedef int (*StatementRun)(Shell& shell, const String& statement);

// Runs a statement typed at the prompt aside (host::runAside), so that
// a built-in whose pipe's programs the stop keys stop, however deep in
// the statement's loops, subs and scripts it stands, sets the whole
// statement aside: it is then a job of `shell`'s table by its text,
// the result is 0 and the status StoppedStatus, and fg takes it up
// where it stood, in this shell. Otherwise as `run` itself; out of
// memory is thrown on to the caller.
int runAsJob(Shell& shell, const String& statement, StatementRun run);
