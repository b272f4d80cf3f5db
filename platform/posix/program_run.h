// One run of programs that run together (one, or the stages of a
// pipeline): started, waited for, and, under job control, stopped and
// continued as one job.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/posix/internal.h"
#include "platform/posix/process_group.h"

namespace host {
namespace detail {

// What a child starts from, made before it exists: between vfork and the
// exec only system calls run.
struct ChildStart {
  std::vector<std::string> files;  // tried in order, as execvp tries PATH
  std::vector<char*> argv;
  char* const* environment;
};

// How a run stands to work run aside (aside.cpp): no part of it; the
// work's job (the programs of its pipe: a group of their own, which gets
// the terminal once the work writes into their pipe or waits); or joined
// to that job's group (what the work starts later). A run of either kind
// that the stop keys stop sets the work aside and waits on once it is
// taken up again.
enum class AsideRole { None, Job, Joined };
struct AsidePlace {
  AsideRole role = AsideRole::None;
  pid_t group = 0;  // Joined: the job's group
};

// While the shell waits for the run (from its start, and again at each
// continue in the foreground): the terminal in its normal mode and the
// shell's signals watched. A start that fails may be followed by another
// (the interpreter's) within the same run.
class ProgramRun {
 public:
  explicit ProgramRun(Grouping grouping);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  virtual ~ProgramRun();

  // 0 when the program started, else the error of its start.
  int start(const ChildStart& start);
  // Waits for every program started: the exit code of the last one (128
  // + N for a program killed by signal N), -1 when none started, and
  // StoppedStatus when the terminal's stop key stopped the run under job
  // control (then stopped() holds).
  int waitAll();
  bool started() const { return !children_.empty(); }
  bool stopped() const { return stopped_; }
  pid_t leader() const { return group_.leader(); }

  // A job's run: it goes on in the foreground (waited for as waitAll
  // does) or in the background.
  int continueInForeground();
  void continueInBackground();
  // The shell no longer waits for it: it runs on as a background job.
  void leaveRunning();
  // A child the shell started itself (a copy of it), leading the group.
  void adopt(pid_t child);
  // Notes what became of the programs without waiting: true once all
  // have ended.
  bool look();
  // How the last program ended: "Done", "Exit N" or the signal's text.
  std::string endText() const;
  // SIGHUP, and SIGCONT when stopped, to every program of the run.
  void hangUp();

  // The job of work run aside: it gets the terminal, when it has not got
  // it, and its programs that stopped for want of it go on.
  void holdForAside();
  // True when the stop keys stopped a program of the group (the report
  // stays for the wait).
  bool keysStopped() const;
  // The work is set aside: the job's mode is kept and the terminal is the
  // shell's again, in its normal mode.
  void stopForAside();
  // fg: the job gets the terminal with its mode and goes on.
  void continueForAside();

 private:
  struct Child {
    pid_t pid;
    int status;
    bool ended;
    bool stopped;
    bool reported;  // its end was seen by a wait (mode, message)
  };
  // What holds while the shell waits.
  struct Watch {
    Watch();
    // The block of the last watch is kept for the next (processes.cpp).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    struct Flushed {
      Flushed();
    } flushed;
    detail::NormalTerminalMode normalMode;
    detail::ProgramSignals signals;
  };

  void reap();
  void reapOne(pid_t target);
  bool note(pid_t done, int status);
  void stopWithTheJob(pid_t target);
  bool stopsJob(int stopSignal) const;
  void finishWait(bool held);
  void leaveShellGroup();
  int result() const;

  AsidePlace aside_;
  std::unique_ptr<Watch> watch_;
  // After the watch: the terminal is the shell's again before its mode is
  // put back (finishWait releases it first).
  detail::ProcessGroup group_;
  // Stopped by the stop key, its programs become a job.
  bool job_;
  // It counts among the runs in the shell's group until it ended.
  bool inShellGroup_;
  // Its programs read a pipe that a built-in of the shell feeds: while it
  // runs, programs the stop keys stopped are continued (watchShellGroup).
  bool watched_;
  std::vector<Child> children_;
  bool waited_ = false;
  bool stopped_ = false;
  // The job's terminal modes when it stopped, given back when it goes on.
  struct termios jobMode_ {};
  bool jobModeKnown_ = false;
};

// The job table of the host (jobs.cpp): the run lives on as the job of
// the number returned.
int adoptJob(std::unique_ptr<ProgramRun> run);
// False in a copy of the shell that runs in the background: all that it
// runs stays in its group, which is the job.
bool ownGroupsAllowed();

// ---- Work run aside (aside.cpp) ----

// Where a run that starts now stands (see AsideRole): the first run of
// the Shell grouping inside work run aside becomes its job.
AsidePlace asidePlaceOf(ProgramRun* run, Grouping grouping);
// The job's run ends: the work has no job any more.
void asideJobEnded(const ProgramRun* run);
// Before a program of the work starts: its job holds the terminal.
void asideJobHoldsTerminal();
// Inside work run aside: sets it aside; true once it is taken up again
// (the job continued). False when no work runs aside.
bool setAside();

struct Aside;
// The work goes on (fg): its job continued, it runs until it ends (true,
// with its result in `result`) or is set aside again (false).
bool resumeAside(Aside& aside, int& result);
// The work's job gets SIGHUP and SIGCONT; the work is never taken up
// again.
void hangUpAside(Aside& aside);
pid_t asideLeader(const Aside& aside);
void deleteAside(Aside* aside);
// In a copy of the shell made inside such work: the copy runs on the
// work's stack as its own program, and nothing of it is set aside.
void leaveAsideInCopy();
// The job table of the host (jobs.cpp) keeps work set aside as a job.
int adoptAside(Aside* aside);

}  // namespace detail
}  // namespace host
