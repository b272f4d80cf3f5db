// jobs, fg and bg: the jobs of the shell of the prompt.
#include <memory>
#include <string>

#include "commands/builtins.h"
#include "platform/host.h"
#include "shell/run/jobs.h"

namespace {

// False, after the message, when the shell has no job control (a script,
// -c, input that is no terminal, the Windows console).
bool haveJobControl(Shell& shell, const char* command) {
  if (host::jobControl()) return true;
  shell.err->write(command).write(": no job control.\n");
  return false;
}

Job* namedJob(Shell& shell, const char* command, const String& args) {
  Job* job = shellJobs().find(args);
  if (job == nullptr) shell.err->write(command).write(": no such job.\n");
  return job;
}

}  // namespace

int builtinJobs(Shell& shell, const String&) {
  if (haveJobControl(shell, "jobs")) shellJobs().list(*shell.out);
  return 0;
}

int builtinFg(Shell& shell, const String& args) {
  if (!haveJobControl(shell, "fg")) return 0;
  Job* job = namedJob(shell, "fg", args);
  if (job == nullptr) return 0;
  // Inside such work the terminal is another job's.
  if (host::jobRunsInShell(job->hostJob) && !host::canTakeUpAside()) {
    shell.err->write("fg: job ").write(std::to_string(job->number).c_str());
    shell.err->write(" is fed by the shell itself, which cannot take it up from here.\n");
    return 0;
  }
  shell.out->write(job->line.text()).write("\n");
  flushPendingOutput();
  // Work of the shell's own that goes on may run anything, jobs and fg
  // included: its job is looked up again afterwards, and the work is
  // kept here while it runs.
  String number;
  number.appendNumber(static_cast<int16_t>(job->number));
  std::shared_ptr<host::AsideWork> work = job->work;
  int status = host::continueInForeground(job->hostJob);
  shell.exitStatus = static_cast<int16_t>(status);
  job = shellJobs().find(number);
  if (job != nullptr) shellJobs().cameBack(*job, status, *shell.err);
  return 0;
}

int builtinBg(Shell& shell, const String& args) {
  if (!haveJobControl(shell, "bg")) return 0;
  Job* job = namedJob(shell, "bg", args);
  if (job == nullptr) return 0;
  // The shell itself would have to run the work beside its prompt.
  if (host::jobRunsInShell(job->hostJob)) {
    shell.err->write("bg: job ").write(std::to_string(job->number).c_str());
    shell.err->write(" is fed by the shell itself: fg goes on with it.\n");
    return 0;
  }
  if (host::continueInBackground(job->hostJob) != 0) return 0;
  shellJobs().continued(*job);
  String notice("[");
  notice.appendNumber(static_cast<int16_t>(job->number)).append("]+ ").append(job->line).append(" &\n");
  shell.out->write(notice.text());
  return 0;
}
