// Helpers shared by the POSIX implementation of the host layer.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/host.h"

namespace host {
namespace detail {

// The host path for a DOS path; false for a null path or one naming
// another drive, which every service treats as missing.
bool resolvePath(const char* dosPath, std::string& hostOut);

// Every backslash becomes "/". The walk steps over double-byte characters
// as the shell's own text walk does, so a trail byte equal to a backslash
// stays.
void toHostSeparators(std::string& path);
// The index of the last backslash or "/" that is a character of its own,
// or npos.
size_t lastSeparator(const std::string& path);

// DOS attribute bits of an entry called `name` with status `st`.
int attributesOf(const std::string& name, const struct stat& st);

// Status of a host path following links; a dangling link reports itself.
bool statFollowing(const std::string& hostPath, struct stat& st);

void fillInfo(const std::string& name, const struct stat& st, FileInfo& out);

// The terminal in its normal mode for as long as this lives, should a line
// be in raw mode: a child program always starts with the normal mode. The
// normal mode is the one the terminal had when the shell first looked (at
// its first line or program); a program that ended normally may change it
// (stty), and after one killed by a signal (which may have left the
// terminal raw) it is put back.
class NormalTerminalMode {
 public:
  NormalTerminalMode();
  ~NormalTerminalMode();
  NormalTerminalMode(const NormalTerminalMode&) = delete;
  NormalTerminalMode& operator=(const NormalTerminalMode&) = delete;
  // The program ended with this wait status.
  void programEnded(int waitStatus);
  // The programs stopped (their own mode was kept): the normal mode is
  // the terminal's again.
  void programStopped();

 private:
  bool wasRaw_;
};

// What a program start keeps (direct_start.h) must be read again: the
// shell set the variable `name` (putEnv) or changed its current directory.
void environmentChanged(const std::string& name);
void directoryChanged();

// ---- Temporary files ----------------------------------------------------------

// The temporary files createExclusive made and removeFile has not removed
// yet, kept so that a signal that ends the shell can remove them, and so
// that the file found under such a name later is used only when it is the
// one made (see openFile).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};
// False when no more can be kept.
bool keepTemporaryFile(const std::string& hostPath, const FileIdentity& made);
// True, with what was made, when the path names a kept file.
bool findTemporaryFile(const std::string& hostPath, FileIdentity& made);
void forgetTemporaryFile(const std::string& hostPath);
// Removes every kept file; safe inside a signal handler.
void removeTemporaryFiles();

// ---- Signals ----------------------------------------------------------------

// Every change the shell makes to the handling of a signal goes through
// here, so that a child is given the default handling of just the signals
// whose handling may differ from it (see signalsToReset).
void setSignalHandling(int signalNumber, const struct sigaction& action);

typedef void (*SignalHandler)(int, siginfo_t*, void*);
// Installs `handler`; a system call it interrupts is restarted, so that no
// read or write of the shell is cut short (a wait for a key uses ppoll,
// which returns, to look at what the handler noted). Without `restart` the
// call fails with EINTR instead: for the signals that end the shell, which
// must not stay in a call that waits for ever.
void catchSignal(int signalNumber, SignalHandler handler, bool restart = true);
void ignoreSignal(int signalNumber);

// The signals a child must have set back to the default before it runs:
// those the shell caught or ignored through setSignalHandling and those
// it found caught or ignored when it first looked (at the first call,
// which reads the handling of every signal, so that one ignored since the
// shell started is among them). Valid until the next change.
const std::vector<int>& signalsToReset();

// True when the terminal the shell runs in (its controlling terminal)
// echoes the control keys, as "^C".
bool terminalEchoesControls();
// Ends the line that such an echo left, on that terminal; false when it
// echoes nothing of the kind (and nothing was written).
bool endEchoedLine();

// The report of a program killed by a signal: its description, " (core
// dumped)" when it dumped core, and a line end; "" for SIGINT and SIGPIPE
// and for a program that was not killed.
std::string deathReport(int waitStatus);

// The shell's side of the signals while it waits for the programs of one
// run (one program, or the stages of a pipeline): SIGHUP and SIGTERM that
// ask the shell to end reach the programs too, and so does an interrupt
// that reaches the shell while the programs' own group does not hold the
// terminal; an interrupt that came meanwhile stays only when a program
// died of SIGINT or SIGQUIT (then the terminal's echo gets its line end),
// and one that a group holding the terminal died of counts as typed at
// the shell; a stop by the terminal's stop key ends the echo's line; a
// killed program is reported on standard error. A run that starts while
// another one's programs run (those on the right of a built-in's pipe)
// hands the signals back to that one when it ends.
class ProgramSignals {
 public:
  ProgramSignals();
  ~ProgramSignals();
  ProgramSignals(const ProgramSignals&) = delete;
  ProgramSignals& operator=(const ProgramSignals&) = delete;
  // `target` as kill takes it: a program, or minus its group.
  void started(pid_t target, bool passInterrupts);
  void stopped(int signalNumber);
  // The wait statuses of the programs; `heldTerminal` when their group
  // held the terminal, so that its keys reached them and not the shell.
  void ended(const std::vector<int>& waitStatuses, bool heldTerminal);

 private:
  void handBack();
  bool interruptBefore_;
  pid_t outerProgram_;
  bool outerPasses_;
};

// The programs the shell's signals are passed on to now (see
// ProgramSignals), as kill takes them, and whether interrupts are too.
// Work set aside (aside.cpp) takes them with it: the shell's prompt passes
// nothing to a stopped job.
struct PassedSignals {
  pid_t target = 0;
  bool interrupts = false;
};
// The setting of now; from then on nothing is passed on.
PassedSignals takePassedSignals();
void putPassedSignals(const PassedSignals& passed);

}  // namespace detail
}  // namespace host
