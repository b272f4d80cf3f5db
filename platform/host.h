// The host layer: the DOS services the shell was written for, given on a
// POSIX machine (platform/posix) and in a Windows console (platform/win32).
// Where the hosts differ, the comments below tell the POSIX host's mapping;
// the Windows host's own rules are told in its files and the README.
// Everything outside platform/ reaches files, processes, the terminal and
// the environment only through these functions. Paths taken
// here are DOS paths ("C:\dir\file", or relative, "\" or "/" separators);
// paths returned are DOS paths too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace host {

// ---- Start-up -------------------------------------------------------------

// Called once by the entry function: opens the null device on a standard
// handle that is closed, picks the text encoding from the locale (UTF-8
// when LC_ALL, else LC_CTYPE, else LANG names a UTF-8 locale, else
// Shift-JIS), sets TEMP (from TMPDIR, else /tmp) when neither TEMP nor TMP
// is set, and makes the shell itself immune to the terminal's stop key so
// that only a running child is affected by it.
void initHost();

// True when the start-up script is also looked for in the current
// directory: on Windows, as DOS does; never on a POSIX host, where anyone
// may own the directory a shell starts in.
bool startupScriptInCurrentDirectory();

// The directory of the running executable, from its real path (the
// host's record of the program, or `argv0` when that is an absolute path
// and the host keeps no record), as a DOS path; empty when it cannot be
// told. Never from a relative `argv0`, which names a file in whatever
// directory the shell was started from.
std::string programDirectory(const char* argv0);

// ---- Environment ----------------------------------------------------------

// The value of the variable named exactly `name`, or null when it is unset
// or empty. PATH is returned with ";" between its elements. The pointer stays
// valid until the same variable is changed.
const char* getEnv(const char* name);

// "NAME=value" sets NAME; "NAME=" removes it. For PATH each ";"-separated
// element is turned into a host path and the elements are joined with ":".
// Returns 0, or -1 when the text holds no "=" or the name is empty.
int putEnv(const char* assignment);

// Every "NAME=value" string of the environment, in its own order, PATH in
// the shell's ";" form.
std::vector<std::string> environmentStrings();

// ---- Paths and drives -----------------------------------------------------

// "C:\a\b" -> "/a/b"; "c:x" -> "x"; "a\b" -> "a/b"; NUL and CON (any case, in
// any directory) -> /dev/null and /dev/tty.
std::string toHostPath(const char* dosPath);
// "/tmp/x" -> "C:\tmp\x"; "/" -> "C:\".
std::string toDosPath(const char* hostPath);
// True when a path names a drive other than C: (every service fails on it).
bool namesOtherDrive(const char* dosPath);

// The length of the start of a path that says where it lies in the host's
// own way and is taken as written: "\\?\" of a long path (its "?" is no
// wildcard) or "\\.\" of a device, 4; the "\\" of a network path
// ("\\server\share"), 2; "/" counts as "\". 0 for every other path, and
// always on POSIX.
int pathRootPrefix(const char* dosPath);
// A network path ("\\server\share\dir", "\\?\UNC\server\share"): it
// can be listed and tested, but never be the current directory, since the
// interpreter cannot run a program in one. Always false on POSIX.
bool isNetworkPath(const char* dosPath);

char currentDriveLetter();        // always 'C'
void selectDrive(int letter);     // changes nothing: there is one drive

// The current directory in DOS form; 0, or -1 when it cannot be read or
// its DOS form would name another place (a host name holding a "\" or a
// double quote: see the wildcards that leave such names out), so that no
// command returns to it by a name that leads elsewhere.
int currentDirectory(std::string& dosOut);
// 0 on success, -1 on failure (always for a network path).
int changeDirectory(const char* dosPath);
// The sequence that tells the terminal the current directory, so that a
// new tab or window opens there: "ESC ] 7 ; file://HOST/PATH BEL" with the
// host path percent-encoded (POSIX); Windows Terminal's "ESC ] 9 ; 9 ;
// "PATH" BEL" on Windows. Empty when the directory cannot be read.
std::string directoryReport();

// 0 when a directory entry of that name exists (the C access test), else -1.
int pathExists(const char* dosPath);
// Removes a file; 0 or -1.
int removeFile(const char* dosPath);

// DOS attribute bits.
enum : int {
  AttrReadOnly = 0x01,
  AttrHidden = 0x02,
  AttrSystem = 0x04,
  AttrDirectory = 0x10,
  AttrArchive = 0x20,
};

struct FileInfo {
  std::string name;     // name without directory (directory search only)
  int attributes = 0;   // DOS attribute bits as above
  uint32_t size = 0;    // low 32 bits of the size
  time_t modified = 0;  // modification time
  // A regular file the host marks executable for the user running the shell
  // (host programs carry no .exe or .com extension).
  bool executable = false;
  // Equal on two entries that are the same file or directory (reached
  // through a symbolic link, say).
  uint64_t device = 0;
  uint64_t inode = 0;
};

// Status of a path, following symbolic links (a dangling one reports
// itself). 0 on success, -1 when it does not exist.
int statPath(const char* dosPath, FileInfo& out);

// True when a program start would run the file `dosPath` names. POSIX: an
// executable regular file for the user running the shell. Windows, where
// the mark is the name: a regular file of that name when it names an
// extension, else of that name with one of the extensions of PATHEXT
// (".com;.exe;.bat;.cmd" while it is unset), as a start looks for it.
bool startsAsProgram(const char* dosPath);

// ---- Directory search -----------------------------------------------------

// DOS long-name wildcard rules: "*" any run, "?" one character, ASCII case
// ignored; a trailing ".*" also matches a name without a dot, so "*.*"
// matches every name.
bool wildcardMatch(const char* pattern, const char* name);

class DirSearch;
// Starts a search for a pattern ("dir\*.txt"); entries whose attributes hold
// hidden, system or directory bits are returned only when `attributeMask`
// holds those bits. "." and ".." are returned like any entry; entries come
// in byte order of their names. Returns null when nothing matches (the
// search is then already closed).
DirSearch* findFirst(const char* dosPattern, int attributeMask, FileInfo& out);
// As findFirst with every kind of entry allowed, but only the names are
// filled in: no entry's status is read, so a listing that needs the names
// alone pays one call per directory, not one per entry.
DirSearch* findNames(const char* dosPattern, FileInfo& out);
// Next entry: 0, or non-zero when there are no more.
int findNext(DirSearch* search, FileInfo& out);
void findClose(DirSearch* search);

// ---- Files and handles ----------------------------------------------------

enum class OpenMode { Read, Write, Append };

// DOS handle (file descriptor) or -1. Write truncates or creates, Append
// creates when missing and writes at the end, wherever other handles left
// it; created files get 0666 less the umask. Handles the shell opens are not inherited by child programs; only
// the standard handles 0-2, once forced, are.
int openFile(const char* dosName, OpenMode mode);
int closeHandle(int handle);
// Bytes written, or -1.
int writeHandle(int handle, const void* bytes, int count);
// 0, or -1.
int seekToEnd(int handle);
// A new handle (3 or above, not inherited) for the same file, or -1.
int duplicateHandle(int handle);
// Makes `target` refer to what `handle` refers to, inherited by child
// programs; 0 or -1.
int forceHandle(int handle, int target);
// Non-zero when the handle is a character device (terminal, /dev/null).
int isDevice(int handle);

// A C stream on a DOS path (mode as fopen), or null.
FILE* openStream(const char* dosName, const char* mode);
// The handle under a C stream.
int streamHandle(FILE* stream);
// A C stream (mode as fopen, binary on Windows) over an open handle, which
// it takes over: closing the stream closes the handle. Null on failure.
FILE* streamOnHandle(int handle, const char* mode);
// One byte read in DOS text mode: CR bytes are skipped; the byte 1Ah ends
// the input. Returns 0-255, or -1 at the end (and for every later call).
int readTextByte(FILE* stream);
// The rest of the current line read the same way, without its LF: `bytes`
// points at `count` bytes held by the host until the next call. 1 when a LF
// ended the line, 0 when the input ended after it, -1 at the end with
// nothing read.
int readTextLine(FILE* stream, const char*& bytes, int& count);

// Creates the file with O_CREAT | O_EXCL and mode 0600 and closes it again.
// 0 when created, 1 when the name is taken, -1 on any other failure (errno
// tells why). Until removeFile removes it, openFile and openStream open
// the name only while it is still this file, and fail otherwise: in a
// directory other users may write, the name may come to be a link, or
// another file, in its place (hosts whose temporary directory is the
// user's alone need not check).
int createExclusive(const char* dosName);
// A number from the system's source of random bytes, which nobody else
// can predict.
uint32_t randomNumber();

// ---- Replacing a file whole ------------------------------------------------

// What a file is and how it stands, to tell whether it changed between two
// looks (another program wrote or replaced it).
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modifiedNs == o.modifiedNs;
  }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
// The stamp of the file a path names (following links), or of a handle;
// `exists` is false when there is none.
FileStamp stampOfPath(const char* dosName);
FileStamp stampOfHandle(int handle);

// An exclusive lock on a file, waiting while another process holds it; a
// missing file is created empty (mode 0600) to carry it, and `created` says
// so. The lock holds on the file the path names when the call returns, even
// when another process renamed a new file over it meanwhile. The handle,
// or -1.
int lockFile(const char* dosName, bool& created);
void unlockFile(int handle);

// A new file beside the one `dosName` names (beside the target of the
// user's own link; another user's link is replaced, never followed), that
// is to replace it, readable by the user alone (mode 0600). The handle, or
// -1 (with EACCES when the user may not write the file it would replace);
// `tempDosName` receives its name.
int createReplacement(const char* dosName, std::string& tempDosName);
// Puts the written replacement on the disk and renames it over the file;
// 0, or -1 with the replacement removed and the file as it was.
int commitReplacement(const std::string& tempDosName, const char* dosName);

// What stands where the history is kept. Links that belong to the user
// (or to root) are followed; one of another user's is not. Nothing is
// opened, so a FIFO or a device there costs nothing.
enum class HistoryPlace {
  Missing,     // nothing (or a path that cannot be looked at)
  OwnFile,     // a regular file of the user's
  NullDevice,  // the null device: keep no history
  OthersFile,  // a regular file of another user's
  OthersLink,  // a link of another user's on the way
  NotAFile,    // a FIFO, a device, a socket
  Directory,
};
// `targetDos` receives the path the user's own links lead to.
HistoryPlace examineHistoryPath(const char* dosName, std::string& targetDos);
// Opens for reading a regular file of the user's at exactly that path (no
// link followed, nothing that could block); null otherwise, with errno.
FILE* openOwnFile(const char* dosName);

// ---- Running programs -----------------------------------------------------

// Runs a DOS command line (one simple command: pipes and redirections
// already taken out) through the command interpreter (COMSPEC when set,
// else /bin/sh) with "-c", or, when COMSPEC is unset and the line needs no
// interpreter (no wildcard, not one of its own commands), starts the
// program directly with the same words. The line reaches the interpreter
// so that the program receives the words the line holds and nothing else
// acts: "\" outside single quotes becomes "/", a "C:" that begins a word
// before "\" or "/" is dropped, a double-quoted span is literal, and every
// character the interpreter would act on reaches the program as itself.
// Unquoted "*" and "?" stay for the interpreter to match; single quotes
// group a word, nothing inside acting. On Windows the line is written for
// cmd.exe: carets before what it would act on outside double quotes.
// Standard output and error of the C library are flushed first. Returns
// the exit code, 128 + the signal for a killed program, -1 when nothing
// started. The program starts with the default handling of every signal
// and the terminal in its normal mode: the one it had when the shell
// started, or that a program left when it ended normally (stty, say);
// after a program killed by a signal the normal mode is put back. A
// program killed by a signal other than SIGINT and SIGPIPE is reported in
// one line on standard error: the signal's description and " (core
// dumped)" when it dumped core. After the terminal's Ctrl-C, Ctrl-\ or
// Ctrl-Z ended or stopped the program, a line end follows the terminal's
// echo ("^C"), so that what comes next starts a line.
int runInterpreter(const char* dosLine);

// Starts words[0] directly, searched along the host PATH as execvp does;
// every word is turned into host form. Result as runInterpreter.
int runDirect(const std::vector<std::string>& words);

// Where the programs of one run go: Shell, into the shell's own process
// group, as a program that runs alone and those on the right of a
// built-in's pipe (whose left stage is the shell itself) go, so that the
// terminal's keys reach the shell, them and what the built-in runs; Own,
// a process group of their own, for a pipeline of two or more programs;
// Alone, for a program that runs alone: a group of its own (a job) under
// job control, unless programs of the shell's group run meanwhile (the
// built-in it runs in feeds them), else the shell's group; Background, a
// group of its own that never holds the terminal, for a job started in
// the background. Only the programs of a run that began under job control
// and outside such a pipe are a job that the stop key stops. Inside work
// run aside (runAside) the first Shell run is that work's job, a group of
// its own, and every later run joins it.
enum class Grouping { Shell, Own, Alone, Background };

// The programs of one pipeline, running together. Each start takes the
// standard handles as they are at the call: the caller points them at the
// pipes and at the stage's redirections, and back, before the next start.
// wait() waits for every program started. A group of their own (POSIX)
// holds the terminal while it runs when the shell held it: the terminal's
// Ctrl-C (and Ctrl-\, Ctrl-Z) reaches every program of the pipeline and
// not the shell, and an interrupt that reaches the shell otherwise is
// passed on to the group. When a program of such a group dies of the
// interrupt, the shell's interrupt flag is set as though the key had
// reached the shell (see watchInterrupts). On Windows every program
// shares the console and its Ctrl-C.
class ProgramGroup {
 public:
  explicit ProgramGroup(Grouping grouping);
  // Waits for whatever was started and not waited for.
  ~ProgramGroup();
  ProgramGroup(const ProgramGroup&) = delete;
  ProgramGroup& operator=(const ProgramGroup&) = delete;
  // As runInterpreter and runDirect, without waiting: 0 when the program
  // started, -1 when nothing started (errno tells why).
  int startInterpreter(const char* dosLine);
  int startDirect(const std::vector<std::string>& words);
  // The result of the last program started, as runInterpreter gives it,
  // once every program has ended; -1 when none started. Under job control
  // the terminal's stop key stops the whole group: then the result is
  // StoppedStatus and takeStoppedJob gives the job the programs became.
  int wait();
  // After wait: the job (see "Jobs") the stopped programs live on as, or 0
  // when they did not stop. The group is then empty.
  int takeStoppedJob();
  // Instead of wait: the programs go on as a running job, whose number
  // this is; 0 when none started. The group is then empty.
  int runInBackground();

 private:
  struct Running;
  Running* running_;
};

// A host pipe (POSIX pipe, Windows CreatePipe): two new handles, neither
// inherited, the one to read and the one to write. 0, or -1.
int makePipe(int& readHandle, int& writeHandle);
// True when nothing can read any more what is written into the pipe whose
// write end `handle` is: every read end is closed. False while a reader
// remains, and where the host cannot tell it before a write fails.
bool pipeReaderGone(int handle);

// True when a program of the current directory runs by its plain name, as
// cmd.exe (and the direct start) look there before PATH: the Windows
// host. On POSIX the interpreter searches PATH alone, and such a program
// is written ".\name".
bool currentDirectoryProgramsRunByName();

// The text editor a line is edited in when neither VISUAL nor EDITOR names
// one: "vi" on POSIX, "notepad" on Windows.
const char* defaultEditor();

// ---- Jobs (POSIX; the Windows console has none) ----------------------------

// The status of programs the terminal's stop key stopped: 128 + SIGTSTP.
const int StoppedStatus = 148;

// Job control for the shell of the prompt: true when it is on, which it
// is when standard input is a terminal that the shell holds (it takes a
// process group of its own for it, and hands the terminal back to the
// group it found at exit). Always false on Windows and until asked for.
bool startJobControl();
bool jobControl();

// A job is the process group of programs that stopped (ProgramGroup::
// takeStoppedJob) or run in the background (runInBackground), named by a
// number of the host's, never reused.
enum class JobState { Running, Stopped, Ended };

// Continues a job in the foreground: it gets the terminal with the modes
// it had when it stopped, and is waited for as ProgramGroup::wait waits;
// the result is the same, StoppedStatus when it stopped again (then it
// stays a job; otherwise it is gone). -1 for no such job.
int continueInForeground(int job);
// Continues a stopped job in the background; 0, or -1 for no such job.
int continueInBackground(int job);
// How the job stands now, without waiting; for an ended one `ended` gets
// how it ended ("Done", "Exit 3", or the description of the signal that
// killed it), and the job is gone.
JobState jobState(int job, std::string& ended);
// The process id of the job's first program (its group), 0 for none.
int jobProcess(int job);
// SIGHUP to every job (`all`) or to the stopped ones, and SIGCONT to the
// stopped ones so that they see it; they are forgotten.
void hangUpJobs(bool all);

// True when a statement ending in "&" runs in the background by the
// host's own means while the option "start" is unset (POSIX, which has no
// start program); false on Windows, where "start" runs it.
bool backgroundWithoutStart();
// Starts a copy of the shell that runs a statement in the background:
// under job control a job of its own (a process group that never holds
// the terminal until fg gives it, in which every program the copy runs
// stays; a program of it that the stop keys stop stops the copy too),
// otherwise unwaited, with standard
// input from the null device. In the copy `inCopy` turns true and the
// result is 0; in the shell the result is the job's number under job
// control, else 0; -1 when no copy could be made.
int startShellCopy(bool& inCopy);
// Ends the copy with the low 8 bits of `status`, the C library's streams
// flushed; nothing else of the shell's end runs there.
[[noreturn]] void endShellCopy(int status);

// Work of the shell's own that feeds a job: a built-in writing into the
// pipe of the programs on its right. Run by runAside on an execution
// context of its own, it can be set aside where it stands when those
// programs stop, and be taken up again later inside this shell, so that
// what it changes (directories, options, tables) stays the shell's.
class AsideWork {
 public:
  virtual ~AsideWork() = default;
  // The work itself; its result comes back from runAside or from the
  // continueInForeground that saw it end. Nothing may be thrown out of it.
  virtual int run() = 0;
  // Around every stretch the work runs: before it starts or goes on, the
  // shell's state of the moment is to be kept and the work's own put in
  // place; after it was set aside or ended, the other way round.
  virtual void comingIn() = 0;
  virtual void goingOut() = 0;
};

// True when work can be run aside now: under job control, and not inside
// such work already. Always false on Windows.
bool canRunAside();
// Runs the work (owned by the caller, which must keep it while it is a
// job). The first programs started inside it as Grouping::Shell (those on
// the right of the built-in's pipe) are its job: a process group of
// their own, which gets the terminal once the work writes into their pipe
// or waits; every program it starts later joins that group. When the
// stop keys stop the group, the work is set aside in the write or the
// wait it stands in: the result is then StoppedStatus and `job` the
// job's number, which continueInForeground takes up again (the programs
// continued, the work going on), and continueInBackground refuses. When
// it ended, `job` is 0 and the result is run's.
int runAside(AsideWork& work, int& job);
// True for a job whose work runs in the shell itself (runAside).
bool jobRunsInShell(int job);
// True when such a job can be taken up (continueInForeground) now: under
// job control, outside work run aside or inside work that has no job of
// its own at the moment (a statement typed at the prompt, fg say).
bool canTakeUpAside();
// While it lives, the work run aside that runs now is none: what starts
// meanwhile is no part of its job, and nothing sets it aside. The shell
// of the prompt holds it while the work reads a line there (a loop's
// body), so that the line editor's programs run as at the prompt and the
// editor is never left in the middle of a line.
class AsideHeld {
 public:
  AsideHeld();
  ~AsideHeld();
  AsideHeld(const AsideHeld&) = delete;
  AsideHeld& operator=(const AsideHeld&) = delete;

 private:
  void* held;
};
// A C stream over the write end of a pipe, which it takes over (as
// streamOnHandle); null on failure. A write from work run aside never
// waits for ever on a full pipe whose programs the stop keys stopped: it
// sets the work aside instead.
FILE* streamOnPipe(int writeHandle);

// ---- Console --------------------------------------------------------------

// Columns of the terminal on standard output, 80 when it cannot be told.
int screenWidth();

// True when standard input is a terminal: somebody types, and the editor
// draws the prompt and the line. False for a pipe or a file.
bool keyboardIsTerminal();
// True when standard output is a terminal (a console on Windows): what the
// shell writes there is read by a person. False for a pipe, a file or the
// null device.
bool screenIsTerminal();
// Raw mode for the line being edited: set when a line starts, restored when
// it ends (and at exit and on every fatal signal). Nothing for a non-terminal.
// The terminal's bracketed paste mode is on exactly while raw mode is.
void beginLineInput();
void endLineInput();
// The next key code of the console, a 16-bit number: 1-255 a byte as
// typed, 0x100 + the BIOS scan code for an extended key decoded from the
// terminal's sequences (or the console's key records), lead * 256 + trail
// for a double-byte character in the Shift-JIS walk (a lead byte whose next
// byte is no trail byte is a key alone, and that byte the next key; in
// UTF-8 and in a single-byte code page every byte is a key of its own).
// Never 0. -1 when the input has ended (end of a pipe or file, a terminal
// that hung up, the shell asked to end: see watchEndSignals). From a pipe
// or a file, CR LF is one Enter and a last line without a line end gets
// one.
// ConsoleChanged instead of a key when the terminal changed while a line
// was edited and the call waited for a key (takeConsoleChanges tells how).
// An Enter typed as the byte LF (every Enter typed ahead while the
// terminal was in its normal mode) is Enter too; enterWasLineFeed tells it.
// ConsolePaste instead of a key when a paste the terminal marked came:
// takePastedText gives its text.
int readConsoleKey();
const int ConsoleChanged = -2;
const int ConsolePaste = -4;
// The text of the paste readConsoleKey reported last: text, never keys,
// each line ended by LF (CR, LF and CR LF alike), a Tab kept, every other
// control byte and escape sequence left out.
std::string takePastedText();
// The Enter readConsoleKey gave last came as the byte LF (`quote` then
// inserts LF).
bool enterWasLineFeed();
// True when a key of the stream is already there and readConsoleKey will
// not wait for it: decoded and not yet delivered, or made of bytes the
// input holds (a paste, keys typed ahead). Bytes that make no key (a
// sequence the decoder swallows, a lead byte whose trail byte has not
// come yet) do not count, so that the editor, which draws nothing while
// keys wait, draws what came before them.
bool consoleInputWaiting();

// The column (from 0) where the terminal's cursor stands, as the terminal
// answers when asked; -1 when it does not answer within a short wait, or
// no line is edited. Keys that come meanwhile stay in the key stream.
int askCursorColumn();

// How the terminal changed, as bits: its size (the window was resized), or
// the shell was stopped and continued (a stop from outside, then "fg" in
// the parent shell), which may have left the terminal in another mode:
// raw mode is set again before readConsoleKey reports it, and the editor
// draws the line again.
enum : int { ConsoleResized = 1, ConsoleContinued = 2 };
// The changes since the last call (0 when none), cleared. A line that
// begins starts with none.
int takeConsoleChanges();

// Writes text, or one byte, to a C stream. The shell's ANSI sequences
// (clearing the screen, erasing, moving the cursor, colours) act on the
// terminal: on a console that does not act on them itself, the host
// carries them out; elsewhere, and on every other stream, the bytes go out
// as they are. False when the stream failed the write (the C library's
// errno tells why).
bool writeText(FILE* stream, const char* text);
bool writeByte(FILE* stream, char c);

// ---- Signals --------------------------------------------------------------

// While `on`, Ctrl-C and Ctrl-\ (SIGINT, SIGQUIT) do not end the shell but
// set the interrupt flag, which the shell tests between statements and
// list between directories; otherwise they have their default effect.
// Returns the setting before. A program the shell runs gets them itself
// (it starts with the default handling; the terminal's keys reach the
// shell as well): when it dies of the interrupt the flag stays set, as
// though the shell had been interrupted; when it deals with the key itself
// and ends otherwise, the interrupt that came while it ran is dropped, so
// the work goes on. On Windows the interrupt always stays: the exit code
// cannot tell (wine's cmd.exe reports 0), and cmd.exe too stops a batch
// file at Ctrl-C whatever its program did.
bool watchInterrupts(bool on);
// The interrupt flag: set since the last clearInterrupt.
bool interruptPending();
void clearInterrupt();
// What reports an interrupt where the work it stopped ends, the first time
// it is asked for after the interrupt ("" later, and when there was none):
// "^C" and a line end; only the line end when the terminal showed the
// key's "^C" itself; "" when that line was ended already (after a program
// the key ended).
const char* interruptReport();

// While one lives, a write into a pipe that nobody reads any more fails
// (EPIPE) instead of ending the shell (SIGPIPE), so that a built-in that
// feeds a pipe can end quietly. Programs started meanwhile still get
// SIGPIPE's default. Nothing on Windows, which has no such signal.
class QuietBrokenPipes {
 public:
  QuietBrokenPipes();
  ~QuietBrokenPipes();
  QuietBrokenPipes(const QuietBrokenPipes&) = delete;
  QuietBrokenPipes& operator=(const QuietBrokenPipes&) = delete;
};

// From now on SIGHUP and SIGTERM, and a write to a terminal that has hung
// up (or a standard handle's terminal found hung up), ask the shell to end
// as at the end of input (history saved, "Good bye!"): endRequested turns
// true, the key input ends, and a program the shell waits for gets the
// signal too.
void watchEndSignals();
bool endRequested();

// For a shell started with -c, -e or -f, from now on: SIGTERM and SIGHUP
// reach the program it waits for, remove the temporary files it made
// (createExclusive) and not yet removed, and end it by the same signal
// (re-raised, so its parent sees a death by that signal). SIGINT does so
// too while no program runs; while one runs, the program gets the key
// itself, and the shell ends the same way only when the program died of
// it (a program that deals with the key lets the shell go on).
void endOneShotBySignals();

}  // namespace host
