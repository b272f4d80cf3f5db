// The terminal: its size, raw mode while a line is edited (restored on
// every way out), and the key codes of the terminal's bytes.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/key_stream.h"
#include "platform/posix/internal.h"
#include "platform/key_decoder.h"

namespace host {

int screenWidth() {
  const int DefaultWidth = 80;
  for (int handle : {STDOUT_FILENO, STDIN_FILENO}) {
    struct winsize size {};
    if (ioctl(handle, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  }
  return DefaultWidth;
}

}  // namespace host

namespace host {

namespace {

const int Keyboard = STDIN_FILENO;

// The terminal's normal mode (see NormalTerminalMode) once known, and the
// raw mode of the line being edited, while it is on; the signal handlers
// read them.
struct termios normalMode;
bool normalModeKnown = false;
struct termios rawMode;
volatile sig_atomic_t rawModeOn = 0;

// Noted by the handlers of SIGWINCH and SIGCONT; `consoleWake` until a wait
// for a key has reported them.
volatile sig_atomic_t consoleResized = 0;
volatile sig_atomic_t consoleContinued = 0;
volatile sig_atomic_t consoleWake = 0;

// The terminal marks pastes (bracketed paste mode): on exactly while raw
// mode is.
volatile sig_atomic_t pasteMarksOn = 0;

detail::KeyDecoder decoder;
// Key codes decoded but not yet delivered.
detail::KeyStream decodedKeys;

// Bytes of standard input that are known to be there, so that reading
// them does not wait (and needs no look at the signals first). Forgotten
// when a line begins: a program the last line ran may have read them.
int readyBytes = 0;

// Asks the terminal of standard output, which shows the line, to mark
// pastes or to stop marking them. Safe in a signal handler.
void writePasteMode(bool on) {
  static const char On[] = "\x1b[?2004h";
  static const char Off[] = "\x1b[?2004l";
  ssize_t written = write(STDOUT_FILENO, on ? On : Off, sizeof On - 1);
  (void)written;
}

void markPastes(bool on) {
  if ((pasteMarksOn != 0) == on || !isatty(STDOUT_FILENO)) return;
  // What the shell wrote before goes out first.
  fflush(stdout);
  writePasteMode(on);
  pasteMarksOn = on;
}

void restoreNormalMode() {
  markPastes(false);
  if (!rawModeOn) return;
  tcsetattr(Keyboard, TCSANOW, &normalMode);
  rawModeOn = 0;
}

void restoreAndDie(int signalNumber) {
  if (pasteMarksOn) writePasteMode(false);
  if (rawModeOn) tcsetattr(Keyboard, TCSANOW, &normalMode);
  // The handler was reset on entry: the signal now has its usual effect.
  raise(signalNumber);
}

void noteResize(int, siginfo_t*, void*) {
  consoleResized = 1;
  consoleWake = 1;
}

void noteContinue(int, siginfo_t*, void*) {
  consoleContinued = 1;
  consoleWake = 1;
}

// Every signal whose default ends the process.
const int FatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                            SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                            SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};

// Once: the normal mode comes back at exit and on every fatal signal that
// the shell neither ignores nor handles itself; a resize and a continue
// after a stop are noted.
void watchTerminal() {
  static bool done = false;
  if (done) return;
  done = true;
  atexit(restoreNormalMode);
  for (int signalNumber : FatalSignals) {
    struct sigaction now {};
    if (sigaction(signalNumber, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = restoreAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    detail::setSignalHandling(signalNumber, action);
  }
  detail::catchSignal(SIGWINCH, noteResize);
  detail::catchSignal(SIGCONT, noteContinue);
}

// The mode of the terminal on the keyboard is the normal one from now on.
void takeNormalMode() {
  struct termios mode;
  if (tcgetattr(Keyboard, &mode) != 0) return;
  normalMode = mode;
  normalModeKnown = true;
}

// Bytes in the terminal's queue, not yet read.
int queuedBytes() {
  int queued = 0;
  return ioctl(Keyboard, FIONREAD, &queued) == 0 ? queued : 0;
}

detail::TerminalKeys terminalKeys(const struct termios& mode) {
  detail::TerminalKeys keys;
  if (mode.c_cc[VERASE] != _POSIX_VDISABLE) keys.eraseByte = mode.c_cc[VERASE];
  const char* term = getenv("TERM");
  keys.rxvtFunctionKeys = term != nullptr && strncmp(term, "rxvt", 4) == 0;
  // The console's own entry, "linux" and its variants ("linux-16color").
  keys.escapeTabIsBackTab = term != nullptr && strncmp(term, "linux", 5) == 0 &&
                            (term[5] == '\0' || term[5] == '-');
  return keys;
}

// What ended a wait for the keyboard.
enum class Wait { Ready, TimedOut, Changed, Ended };

// Waits up to `milliseconds` (-1: no limit) until a byte can be read, the
// shell is asked to end, or (while a line is edited) the terminal changed.
// The signals that end a wait are blocked but during it, so that none
// slips in between the look at what they noted and the wait.
Wait waitForKeyboard(int milliseconds) {
  sigset_t waking, before;
  sigemptyset(&waking);
  for (int signalNumber : {SIGHUP, SIGTERM, SIGCONT, SIGWINCH}) sigaddset(&waking, signalNumber);
  sigprocmask(SIG_BLOCK, &waking, &before);
  struct timespec limit = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  Wait result;
  while (true) {
    if (endRequested()) {
      result = Wait::Ended;
      break;
    }
    if (rawModeOn && consoleWake) {
      result = Wait::Changed;
      break;
    }
    struct pollfd ready = {Keyboard, POLLIN, 0};
    int n = ppoll(&ready, 1, milliseconds < 0 ? nullptr : &limit, &before);
    if (n != 0 && !(n < 0 && errno == EINTR)) {
      result = Wait::Ready;  // a byte, or an error the read reports
      break;
    }
    if (n == 0) {
      result = Wait::TimedOut;
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return result;
}

// readByte's result when no byte came within the time given.
const int NoByteInTime = -3;

// One byte of standard input, -1 at its end, on an error (a terminal that
// hung up) or when the shell is asked to end; ConsoleChanged as
// readConsoleKey; NoByteInTime after `milliseconds` (-1: no limit). A
// program may leave the handle non-blocking; the shell still waits for the
// key.
int readByte(int milliseconds = -1) {
  while (true) {
    if (readyBytes > 0 && endRequested()) return -1;
    if (readyBytes == 0) {
      switch (waitForKeyboard(milliseconds)) {
        case Wait::Ended: return -1;
        case Wait::Changed: return ConsoleChanged;
        case Wait::TimedOut: return NoByteInTime;
        case Wait::Ready: break;
      }
      int queued = queuedBytes();
      readyBytes = queued > 1 ? queued : 1;
    }
    --readyBytes;
    unsigned char byte;
    ssize_t n = read(Keyboard, &byte, 1);
    if (n == 1) return byte;
    readyBytes = 0;
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return -1;
  }
}

// Standard input as a pipe or a file. A byte taken after a CR goes back
// to a file by a seek.
class PlainKeyboard : public detail::PlainInput {
 public:
  int readByte() override { return host::readByte(); }
  bool unreadByte() override { return lseek(Keyboard, -1, SEEK_CUR) >= 0; }
};

int readPlainKey() {
  PlainKeyboard input;
  return decodedKeys.plainKey(input);
}

// After a stop and a continue the terminal may be in another mode (the
// parent shell's): raw mode is set again before the change is reported.
int reportConsoleChange() {
  consoleWake = 0;
  if (consoleContinued && rawModeOn) {
    tcsetattr(Keyboard, TCSANOW, &rawMode);
    // The parent shell may have turned the marks off.
    pasteMarksOn = 0;
    markPastes(true);
  }
  return ConsoleChanged;
}

// What the decoder gave goes to the key stream, a paste with its text.
void queueDecoded(std::vector<int>& keys) {
  for (int code : keys) {
    if (code == detail::PasteEnded) decodedKeys.queuePaste(decoder.takePaste());
    else decodedKeys.queue(code);
  }
  keys.clear();
}

// Bytes of the terminal until they make at least one key; -1 at the end,
// ConsoleChanged as readConsoleKey (the open sequence, and a lead byte
// that waits for its trail, are kept).
int readTerminalKey() {
  std::vector<int> keys;
  while (decodedKeys.empty()) {
    int byte = readByte(decoder.wait());
    if (byte == NoByteInTime) {
      decoder.expire(keys);
      queueDecoded(keys);
      continue;
    }
    if (byte == ConsoleChanged) return reportConsoleChange();
    if (byte < 0) {
      decoder.expire(keys);
      queueDecoded(keys);
      return endRequested() ? -1 : decodedKeys.endOfInput();
    }
    decoder.feed(byte, keys);
    queueDecoded(keys);
  }
  return decodedKeys.next();
}

// Decodes the bytes the terminal holds, which can be read without a wait,
// until they make a key. A change of the terminal or the end of the input
// is left for readTerminalKey to report.
bool terminalKeyWaiting() {
  std::vector<int> keys;
  while (decodedKeys.empty() && !consoleWake && (readyBytes > 0 || queuedBytes() > 0)) {
    int byte = readByte();
    if (byte < 0) break;
    decoder.feed(byte, keys);
    queueDecoded(keys);
  }
  return !decodedKeys.empty();
}

// The controlling terminal for writing, or -1.
int openTerminal() { return open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC); }

bool echoesControls(int terminal) {
  struct termios mode;
  if (tcgetattr(terminal, &mode) != 0) return false;
  return (mode.c_lflag & (ECHO | ECHOCTL)) == (ECHO | ECHOCTL);
}

// How long a terminal may take to say where its cursor stands.
const int ReportWait = 250;

int millisecondsSince(const struct timespec& start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

}  // namespace

// Bytes are read until the answer came or the wait is over; what else
// they make goes to the key stream. A change of the terminal or the end of
// the input ends the wait and is reported later.
int askCursorColumn() {
  static const char Ask[] = "\x1b[6n";
  if (!rawModeOn || !isatty(STDOUT_FILENO)) return -1;
  fflush(stdout);
  if (write(STDOUT_FILENO, Ask, sizeof Ask - 1) != static_cast<ssize_t>(sizeof Ask - 1)) return -1;
  decoder.expectCursorReport();
  decoder.takeCursorReport();
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  std::vector<int> keys;
  int column = -1;
  while (column < 0) {
    const int left = ReportWait - millisecondsSince(start);
    if (left <= 0) break;
    const int sequence = decoder.wait();
    const bool sequenceWait = sequence >= 0 && sequence < left;
    const int byte = readByte(sequenceWait ? sequence : left);
    if (byte == NoByteInTime && sequenceWait) decoder.expire(keys);
    else if (byte < 0) break;
    else decoder.feed(byte, keys);
    queueDecoded(keys);
    column = decoder.takeCursorReport();
  }
  return column > 0 ? column - 1 : -1;
}

bool keyboardIsTerminal() { return isatty(Keyboard) != 0; }

bool screenIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void beginLineInput() {
  readyBytes = 0;
  consoleResized = 0;
  consoleContinued = 0;
  consoleWake = 0;
  if (rawModeOn || !keyboardIsTerminal()) return;
  if (!normalModeKnown) takeNormalMode();
  if (!normalModeKnown) return;
  watchTerminal();
  decoder.setTerminal(terminalKeys(normalMode));
  // Keys without echo, signals or CR to LF mapping, one byte at a time;
  // output is processed as before.
  struct termios mode = normalMode;
  mode.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  rawMode = mode;
  // The handlers must see the saved modes before they see the flag.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  rawModeOn = 1;
  // TCSANOW: keys typed ahead stay in the queue (the Enters typed in the
  // normal mode as LF, which the decoder takes as Enter).
  if (tcsetattr(Keyboard, TCSANOW, &mode) != 0) {
    rawModeOn = 0;
    return;
  }
  markPastes(true);
}

void endLineInput() {
  if (!rawModeOn) return;
  restoreNormalMode();
}

int readConsoleKey() {
  if (!decodedKeys.empty()) return decodedKeys.next();
  if (!rawModeOn && !keyboardIsTerminal()) return readPlainKey();
  return readTerminalKey();
}

// The terminal acts on the sequences itself. The shell writes from one
// thread alone: the stream's lock is not taken for each text.
bool writeText(FILE* stream, const char* text) { return fputs_unlocked(text, stream) != EOF; }

bool writeByte(FILE* stream, char c) { return fputc_unlocked(static_cast<unsigned char>(c), stream) != EOF; }

bool consoleInputWaiting() {
  if (!decodedKeys.empty()) return true;
  if (!rawModeOn && !keyboardIsTerminal()) return readyBytes > 0 || queuedBytes() > 0;
  return terminalKeyWaiting();
}

std::string takePastedText() { return decodedKeys.takePaste(); }

bool enterWasLineFeed() { return decodedKeys.enterWasLineFeed(); }

int takeConsoleChanges() {
  int changes = (consoleResized ? ConsoleResized : 0) | (consoleContinued ? ConsoleContinued : 0);
  consoleResized = 0;
  consoleContinued = 0;
  return changes;
}

namespace detail {

NormalTerminalMode::NormalTerminalMode() : wasRaw_(rawModeOn != 0) {
  if (!normalModeKnown && keyboardIsTerminal()) takeNormalMode();
  if (wasRaw_) endLineInput();
}

NormalTerminalMode::~NormalTerminalMode() {
  if (wasRaw_) beginLineInput();
}

// An interpreter reports a program it ran that was killed as 128 + the
// signal: that program may have left the terminal raw as well.
void NormalTerminalMode::programEnded(int waitStatus) {
  if (!normalModeKnown || !keyboardIsTerminal()) return;
  bool killed = WIFSIGNALED(waitStatus) || (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) > 128);
  if (killed) tcsetattr(Keyboard, TCSANOW, &normalMode);
  else takeNormalMode();
}

void NormalTerminalMode::programStopped() {
  if (normalModeKnown && keyboardIsTerminal()) tcsetattr(Keyboard, TCSANOW, &normalMode);
}

bool terminalEchoesControls() {
  int terminal = openTerminal();
  if (terminal < 0) return false;
  bool echoes = echoesControls(terminal);
  close(terminal);
  return echoes;
}

bool endEchoedLine() {
  int terminal = openTerminal();
  if (terminal < 0) return false;
  bool echoes = echoesControls(terminal);
  if (echoes) {
    ssize_t written = write(terminal, "\n", 1);
    (void)written;
  }
  close(terminal);
  return echoes;
}

}  // namespace detail

}  // namespace host
