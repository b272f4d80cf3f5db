#include "shell/run/jobs.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

const char* stateText(host::JobState state) {
  return state == host::JobState::Stopped ? "Stopped" : "Running";
}

}  // namespace

JobTable& shellJobs() {
  static JobTable table;
  return table;
}

namespace {

// What of the shell belongs to the work that runs now: its streams, its
// status, its depth of nesting and its output's order and feeds.
struct RunState {
  Writer* out = nullptr;
  Writer* err = nullptr;
  int16_t status = 0;
  int16_t depth = 0;
  OutputState output;
};

RunState runState(const Shell& shell) {
  RunState state;
  state.out = shell.out;
  state.err = shell.err;
  state.status = shell.exitStatus;
  state.depth = nestingDepth;
  state.output = outputState();
  return state;
}

void putRunState(Shell& shell, const RunState& state) {
  shell.out = state.out;
  shell.err = state.err;
  shell.exitStatus = state.status;
  nestingDepth = state.depth;
  setOutputState(state.output);
}

// A statement of the prompt run aside; its text is its own copy, as the
// frames of what it runs live on its own stack.
class StatementWork : public host::AsideWork {
 public:
  StatementWork(Shell& runner, const String& text, StatementRun how)
      : shell(runner), statement(text), runIt(how) {}

  // The status it left. Out of memory in its first stretch goes on to the
  // caller of runAsJob, as for a statement run in place; taken up again,
  // it ends the statement as a failure.
  int run() override {
    try {
      result = runIt(shell, statement);
    } catch (const std::bad_alloc&) {
      if (setAside) reportOutOfMemory();
      else outOfMemory = true;
      shell.exitStatus = 1;
    }
    ended = true;
    return shell.exitStatus;
  }
  void comingIn() override {
    flushPendingOutput();
    shellState = runState(shell);
    if (started) putRunState(shell, workState);
    started = true;
  }
  // Set aside, what it may hold pending stays with it: its pipe does not
  // take it now.
  void goingOut() override {
    if (ended) flushPendingOutput();
    else setAside = true;
    workState = runState(shell);
    putRunState(shell, shellState);
  }

  int result = 0;
  bool outOfMemory = false;

 private:
  Shell& shell;
  String statement;
  StatementRun runIt;
  RunState shellState;
  RunState workState;
  bool started = false;
  bool ended = false;
  bool setAside = false;
};

}  // namespace

int runAsJob(Shell& shell, const String& statement, StatementRun run) {
  auto work = std::make_shared<StatementWork>(shell, statement, run);
  int job = 0;
  const int status = host::runAside(*work, job);
  if (job == 0) {
    if (work->outOfMemory) throw std::bad_alloc();
    shell.exitStatus = static_cast<int16_t>(status);
    return work->result;
  }
  shell.exitStatus = host::StoppedStatus;
  shellJobs().addStopped(job, statement, conErr, work);
  return 0;
}

Job& JobTable::add(int hostJob, const String& line, host::JobState state) {
  Job job;
  // As the other shells number them: one past the highest in use.
  job.number = jobs.empty() ? 1 : jobs.back().number + 1;
  job.hostJob = hostJob;
  job.line = line;
  job.line.trim();
  job.state = state;
  jobs.push_back(job);
  makeCurrent(job.number);
  warned = false;
  return jobs.back();
}

void JobTable::addStopped(int hostJob, const String& line, Writer& err,
                          std::shared_ptr<host::AsideWork> work) {
  Job& job = add(hostJob, line, host::JobState::Stopped);
  job.work = std::move(work);
  writeLine(err, job, "Stopped");
}

void JobTable::addRunning(int hostJob, const String& line, Writer& err) {
  Job& job = add(hostJob, line, host::JobState::Running);
  std::string notice = "[" + std::to_string(job.number) + "] " + std::to_string(host::jobProcess(hostJob)) + "\n";
  err.write(notice.c_str());
}

void JobTable::makeCurrent(int number) {
  recent.erase(std::remove(recent.begin(), recent.end(), number), recent.end());
  recent.push_back(number);
}

void JobTable::forget(int number) {
  recent.erase(std::remove(recent.begin(), recent.end(), number), recent.end());
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&](const Job& job) { return job.number == number; }),
             jobs.end());
}

char JobTable::markOf(int number) const {
  if (!recent.empty() && recent.back() == number) return '+';
  if (recent.size() > 1 && recent[recent.size() - 2] == number) return '-';
  return ' ';
}

// In one write: nothing typed meanwhile lands inside the line.
void JobTable::writeLine(Writer& writer, const Job& job, const char* state) {
  std::string line = "[" + std::to_string(job.number) + "]" + markOf(job.number) + " " + state + "  ";
  line.append(job.line.text()).append("\n");
  writer.write(line.c_str());
}

Job* JobTable::find(const String& name) {
  String word(name);
  word.trim();
  int number = 0;
  if (word.empty() || word == "+" || word == "-") {
    size_t back = word == "-" ? 2 : 1;
    if (recent.size() < back) return nullptr;
    number = recent[recent.size() - back];
  } else {
    for (const char* p = word.text(); *p; ++p) {
      if (*p < '0' || *p > '9' || number > 100000) return nullptr;
      number = number * 10 + (*p - '0');
    }
  }
  for (Job& job : jobs)
    if (job.number == number) return &job;
  return nullptr;
}

void JobTable::cameBack(Job& job, int status, Writer& err) {
  std::string ended;
  if (status == host::StoppedStatus && host::jobState(job.hostJob, ended) == host::JobState::Stopped) {
    job.state = host::JobState::Stopped;
    makeCurrent(job.number);
    warned = false;
    writeLine(err, job, "Stopped");
    return;
  }
  forget(job.number);
}

void JobTable::continued(Job& job) {
  job.state = host::JobState::Running;
  makeCurrent(job.number);
}

void JobTable::list(Writer& out) {
  for (Job& job : jobs) {
    std::string ended;
    host::JobState now = host::jobState(job.hostJob, ended);
    if (now == host::JobState::Ended) {
      writeLine(out, job, ended.c_str());
      job.state = now;
      continue;
    }
    job.state = now;
    writeLine(out, job, stateText(now));
  }
  for (size_t i = jobs.size(); i-- > 0;)
    if (jobs[i].state == host::JobState::Ended) forget(jobs[i].number);
}

void JobTable::reportChanges(Writer& err) {
  for (Job& job : jobs) {
    std::string ended;
    host::JobState now = host::jobState(job.hostJob, ended);
    if (now == job.state) continue;
    job.state = now;
    // A job continued from outside goes on without a word.
    if (now == host::JobState::Running) continue;
    if (now == host::JobState::Stopped) makeCurrent(job.number);
    writeLine(err, job, now == host::JobState::Ended ? ended.c_str() : stateText(now));
  }
  for (size_t i = jobs.size(); i-- > 0;)
    if (jobs[i].state == host::JobState::Ended) forget(jobs[i].number);
}

bool JobTable::holdBackEnd(Writer& err) {
  bool stopped = false;
  for (const Job& job : jobs) stopped = stopped || job.state == host::JobState::Stopped;
  if (!stopped) return false;
  if (!warned) {
    warned = true;
    err.write("There are stopped jobs.\n");
    return true;
  }
  host::hangUpJobs(false);
  return false;
}
