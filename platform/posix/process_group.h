// The process group of the programs of one pipeline, and the terminal it
// holds while it runs. Every rule of who forms a group with whom and who
// holds the terminal is here.
#pragma once

#include <sys/types.h>
#include <termios.h>

namespace host {
namespace detail {

// The programs of a pipeline of two or more programs form a group of
// their own, led by the first that started; while the group runs it holds
// the terminal, when the shell held it, so that the terminal's Ctrl-C,
// Ctrl-\ and Ctrl-Z reach every program of the pipeline, the programs
// they start included, and nothing else. Otherwise (a program alone, the
// programs on the right of a built-in's pipe, whose left stage is the
// shell itself) the programs stay in the shell's group: the shell, they
// and what the built-in runs all get the terminal's keys. Under job
// control a program alone forms a group too, and the group of a job
// started in the background never takes the terminal.
class ProcessGroup {
 public:
  // With `join`, the programs join that group, which exists already (the
  // job of work run aside): they never take the terminal, and each is
  // waited for by itself, since the group holds others.
  explicit ProcessGroup(bool own, bool takesTerminal = true, pid_t join = 0);
  // The terminal goes back to the shell's group (release).
  ~ProcessGroup();
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  // In the child between vfork and exec, with every signal blocked (only
  // system calls run there): joins the group, and the first child, which
  // leads it, takes the terminal.
  void enterInChild() const;
  // In the shell once `child` has started (exec'd).
  void started(pid_t child);
  // True when waitpid is given the whole group (the leader's id, negated), so
  // that a program stopped while another runs is seen at once; otherwise
  // each child is waited for by itself (the shell's group holds others).
  bool waitsForGroup() const { return own_ && leader_ > 0 && !joined_; }
  // What kill is given to reach every program: the group, or the child.
  pid_t signalTarget(pid_t child) const;
  // A program stopped by `stopSignal` is continued with whatever the stop
  // reached, since the shell has no way to resume it later.
  void continueAfterStop(pid_t child, int stopSignal) const;
  // True when the group holds the terminal: its keys reach the programs
  // and not the shell.
  bool holdsTerminal() const { return terminal_ >= 0 && leader_ > 0; }
  pid_t leader() const { return leader_; }
  bool own() const { return own_; }
  // The group has ended or stopped: the terminal goes back to the
  // shell's group.
  void release();
  // A stopped job comes back to the foreground: it holds the terminal
  // again, when the shell holds it; its `mode`, when given, is set first.
  void holdAgain(const struct termios* mode);
  // The terminal the group holds (a private handle), or -1.
  int terminal() const { return leader_ > 0 ? terminal_ : -1; }
  // SIGCONT to every program of the group (a stopped job goes on).
  void continueAll() const;

 private:
  void giveTerminal(pid_t group) const;

  bool own_;
  bool joined_;
  pid_t leader_ = 0;
  int terminal_ = -1;  // the shell's terminal when it held it, a private handle
};

}  // namespace detail
}  // namespace host
