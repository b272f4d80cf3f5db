// Job control: the shell's own process group holding the terminal, and
// the runs of programs that stopped or run in the background, kept by
// number until they end.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/posix/program_run.h"

namespace host {

namespace {

bool jobControlOn = false;
// The group that held the terminal before the shell took it for a group
// of its own, 0 when the shell led its group already.
pid_t groupFound = 0;

std::map<int, std::unique_ptr<detail::ProgramRun>> jobTable;
// Work set aside with its job (runAside), by the same numbers, and work
// whose job was hung up, which is never taken up again: its context
// stays as it stood until the shell ends (never destroyed, so that what
// it holds is still held then).
std::map<int, detail::Aside*>& asideTable = *new std::map<int, detail::Aside*>;
std::vector<detail::Aside*>& hungUpAsides = *new std::vector<detail::Aside*>;
int lastJob = 0;

detail::Aside* findAside(int job) {
  auto found = asideTable.find(job);
  return found != asideTable.end() ? found->second : nullptr;
}

detail::ProgramRun* findJob(int job) {
  auto found = jobTable.find(job);
  return found != jobTable.end() ? found->second.get() : nullptr;
}

// At exit the terminal goes back to the group the shell found holding it
// (SIGTTOU is ignored by the shell, so the call cannot stop it).
void giveTerminalBack() {
  if (groupFound > 0 && tcgetpgrp(STDIN_FILENO) == getpgrp()) tcsetpgrp(STDIN_FILENO, groupFound);
}

}  // namespace

bool startJobControl() {
  if (jobControlOn) return true;
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return false;
  // Started in another's group (by a program that does no job control):
  // the stop key would stop that program too.
  if (getpgrp() != getpid()) {
    pid_t found = getpgrp();
    if (setpgid(0, 0) != 0) return false;
    if (tcsetpgrp(STDIN_FILENO, getpid()) != 0) {
      setpgid(0, found);
      return false;
    }
    groupFound = found;
    std::atexit(giveTerminalBack);
  }
  jobControlOn = true;
  return true;
}

bool jobControl() { return jobControlOn; }

namespace {

bool inCopyOfShell = false;

void inputFromNull() {
  int null = open("/dev/null", O_RDONLY);
  if (null < 0) return;
  dup2(null, STDIN_FILENO);
  if (null != STDIN_FILENO) close(null);
}

// The copy is nobody's job control: it keeps none of the shell's jobs.
void becomeCopy() {
  inCopyOfShell = true;
  jobControlOn = false;
  groupFound = 0;
  for (auto& entry : jobTable) entry.second.release();
  jobTable.clear();
  asideTable.clear();
  detail::leaveAsideInCopy();
}

pid_t forkCopy() {
  std::fflush(nullptr);
  return fork();
}

// Without job control the copy runs in a grandchild that nobody waits for:
// the middle child ends at once and is reaped here.
int startUnwaited(bool& inCopy) {
  pid_t middle = forkCopy();
  if (middle < 0) return -1;
  if (middle == 0) {
    pid_t copy = forkCopy();
    if (copy != 0) std::_Exit(copy < 0 ? 1 : 0);
    becomeCopy();
    inputFromNull();
    inCopy = true;
    return 0;
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
}

}  // namespace

bool backgroundWithoutStart() { return true; }

int startShellCopy(bool& inCopy) {
  inCopy = false;
  if (!jobControlOn) return startUnwaited(inCopy);
  pid_t copy = forkCopy();
  if (copy < 0) return -1;
  if (copy == 0) {
    setpgid(0, 0);
    becomeCopy();
    inCopy = true;
    return 0;
  }
  // Both sides, so that the group exists whichever runs first.
  setpgid(copy, copy);
  std::unique_ptr<detail::ProgramRun> run(new detail::ProgramRun(Grouping::Background));
  run->adopt(copy);
  run->leaveRunning();
  return detail::adoptJob(std::move(run));
}

void endShellCopy(int status) {
  std::fflush(nullptr);
  std::_Exit(status & 0xFF);
}

namespace detail {

bool ownGroupsAllowed() { return !inCopyOfShell; }

int adoptJob(std::unique_ptr<ProgramRun> run) {
  jobTable[++lastJob] = std::move(run);
  return lastJob;
}

int adoptAside(Aside* aside) {
  asideTable[++lastJob] = aside;
  return lastJob;
}

}  // namespace detail

int continueInForeground(int job) {
  if (detail::Aside* aside = findAside(job)) {
    // Gone from the table while it runs: a fg inside it finds no such job.
    asideTable.erase(job);
    int result = 0;
    if (!detail::resumeAside(*aside, result)) {
      asideTable[job] = aside;
      return StoppedStatus;
    }
    detail::deleteAside(aside);
    return result;
  }
  detail::ProgramRun* run = findJob(job);
  if (run == nullptr) return -1;
  int result = run->continueInForeground();
  if (!run->stopped()) jobTable.erase(job);
  return result;
}

int continueInBackground(int job) {
  detail::ProgramRun* run = findJob(job);
  if (run == nullptr) return -1;
  run->continueInBackground();
  return 0;
}

bool jobRunsInShell(int job) { return findAside(job) != nullptr; }

// Work set aside is a job only while it stands stopped.
JobState jobState(int job, std::string& ended) {
  if (findAside(job) != nullptr) return JobState::Stopped;
  detail::ProgramRun* run = findJob(job);
  if (run == nullptr) {
    ended = "Done";
    return JobState::Ended;
  }
  if (!run->look()) return run->stopped() ? JobState::Stopped : JobState::Running;
  ended = run->endText();
  jobTable.erase(job);
  return JobState::Ended;
}

int jobProcess(int job) {
  if (detail::Aside* aside = findAside(job)) return detail::asideLeader(*aside);
  detail::ProgramRun* run = findJob(job);
  return run != nullptr ? run->leader() : 0;
}

void hangUpJobs(bool all) {
  for (auto& entry : asideTable) {
    detail::hangUpAside(*entry.second);
    hungUpAsides.push_back(entry.second);
  }
  asideTable.clear();
  for (auto entry = jobTable.begin(); entry != jobTable.end();) {
    if (all || entry->second->stopped()) {
      entry->second->hangUp();
      entry = jobTable.erase(entry);
    } else {
      ++entry;
    }
  }
}

}  // namespace host
