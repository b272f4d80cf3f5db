// The terminal: its size, raw mode while a line is edited (restored on
// every way out), and the key stream the DOS console would deliver.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/key_stream.h"
#include "platform/posix/internal.h"
#include "platform/posix/key_decoder.h"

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

// The terminal's mode from before the line began, and whether raw mode is
// on; the signal handlers read both.
struct termios normalMode;
volatile sig_atomic_t rawModeOn = 0;

// Keys that came while no line was edited wait in the terminal's queue:
// first those that came in raw mode after the end of the last line (as
// they were typed), then those typed in the normal mode while a program
// ran, where Enter became LF. How many of each are still to be read.
int rawLeftBytes = 0;
int typedAheadBytes = 0;

detail::KeyDecoder decoder;
// The DOS key stream decoded but not yet delivered.
detail::KeyStream decodedKeys;

void restoreNormalMode() {
  if (!rawModeOn) return;
  tcsetattr(Keyboard, TCSANOW, &normalMode);
  rawModeOn = 0;
}

void restoreAndDie(int signalNumber) {
  if (rawModeOn) tcsetattr(Keyboard, TCSANOW, &normalMode);
  // The handler was reset on entry: the signal now has its usual effect.
  raise(signalNumber);
}

// Every signal whose default ends the process.
const int FatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                            SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                            SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS};

// Once: the normal mode comes back at exit and on every fatal signal that
// the shell neither ignores nor handles itself.
void restoreOnEveryExit() {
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
    sigaction(signalNumber, &action, nullptr);
  }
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
  return keys;
}

// True when a byte can be read within `milliseconds`.
bool byteWithin(int milliseconds) {
  struct pollfd ready = {Keyboard, POLLIN, 0};
  while (true) {
    int n = poll(&ready, 1, milliseconds);
    if (n >= 0) return n > 0;
    if (errno != EINTR) return true;  // the read reports what is wrong
  }
}

// One byte of standard input, -1 at its end or on an error (a terminal
// that hung up). A program may leave the handle non-blocking; the shell
// still waits for the key.
int readByte() {
  while (true) {
    unsigned char byte;
    ssize_t n = read(Keyboard, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      byteWithin(-1);
      continue;
    }
    return -1;
  }
}

// A pipe or a file: its bytes are the keys. One byte at a time, so
// nothing after the line in hand is taken from a program that the line
// starts.
int readPlainKey() { return decodedKeys.plainKey(readByte()); }

// Bytes of the terminal until they make at least one key; -1 at the end.
int readTerminalKey() {
  std::vector<int> keys;
  while (keys.empty()) {
    int wait = decoder.wait();
    if (wait >= 0 && !byteWithin(wait)) {
      decoder.expire(keys);
      continue;
    }
    int byte = readByte();
    if (byte < 0) {
      decoder.expire(keys);
      if (keys.empty()) return -1;
      break;
    }
    bool typedInNormalMode = !rawModeOn || (rawLeftBytes == 0 && typedAheadBytes > 0);
    if (rawLeftBytes > 0) --rawLeftBytes;
    else if (typedAheadBytes > 0) --typedAheadBytes;
    if (typedInNormalMode && byte == '\n') byte = '\r';
    decoder.feed(byte, keys);
  }
  for (int code : keys) decodedKeys.queue(code);
  return decodedKeys.next();
}

}  // namespace

bool keyboardIsTerminal() { return isatty(Keyboard) != 0; }

void beginLineInput() {
  if (rawModeOn || !keyboardIsTerminal()) return;
  struct termios mode;
  if (tcgetattr(Keyboard, &mode) != 0) return;
  restoreOnEveryExit();
  normalMode = mode;
  decoder.setTerminal(terminalKeys(mode));
  // Keys without echo, signals or CR to LF mapping, one byte at a time;
  // output is processed as before.
  mode.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // The handlers must see the saved mode before they see the flag.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  rawModeOn = 1;
  // TCSANOW: keys typed ahead stay in the queue.
  if (tcsetattr(Keyboard, TCSANOW, &mode) != 0) {
    rawModeOn = 0;
    return;
  }
  int queued = queuedBytes();
  rawLeftBytes = rawLeftBytes < queued ? rawLeftBytes : queued;
  typedAheadBytes = queued - rawLeftBytes;
}

void endLineInput() {
  if (!rawModeOn) return;
  rawLeftBytes = queuedBytes();
  typedAheadBytes = 0;
  restoreNormalMode();
}

int readConsoleByte() {
  if (!decodedKeys.empty()) return decodedKeys.next();
  if (!rawModeOn && !keyboardIsTerminal()) return readPlainKey();
  return readTerminalKey();
}

namespace detail {

NormalTerminalMode::NormalTerminalMode() : wasRaw_(rawModeOn != 0) {
  if (wasRaw_) endLineInput();
}

NormalTerminalMode::~NormalTerminalMode() {
  if (wasRaw_) beginLineInput();
}

}  // namespace detail

}  // namespace host
