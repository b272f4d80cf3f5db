#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/posix/internal.h"
#include "platform/key_decoder.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/platform/fixtures.h"

namespace {

// Standard output temporarily on a pseudo-terminal of the given width.
class TerminalOnStdout {
 public:
  explicit TerminalOnStdout(unsigned short columns) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    struct winsize size {};
    size.ws_col = columns;
    size.ws_row = 24;
    ioctl(slave_, TIOCSWINSZ, &size);
    fflush(stdout);
    saved_ = dup(1);
    dup2(slave_, 1);
  }
  ~TerminalOnStdout() {
    if (saved_ >= 0) dup2(saved_, 1), close(saved_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ready() const { return saved_ >= 0; }

 private:
  int master_ = -1, slave_ = -1, saved_ = -1;
};

TEST(Console, WidthIsTheTerminals) {
  int width = 0;
  {
    TerminalOnStdout terminal(123);
    ASSERT_TRUE(terminal.ready());
    width = host::screenWidth();
  }
  EXPECT_EQ(width, 123);
}

TEST(Console, WidthIsEightyWhenUnknown) {
  fflush(stdout);
  int savedOut = dup(1), savedIn = dup(0);
  int nul = open("/dev/null", O_RDWR);
  dup2(nul, 1);
  dup2(nul, 0);
  int width = host::screenWidth();
  dup2(savedOut, 1);
  dup2(savedIn, 0);
  close(savedOut);
  close(savedIn);
  close(nul);
  EXPECT_EQ(width, 80);
}

}  // namespace

namespace {

// Standard input temporarily on a pseudo-terminal in its normal mode; the
// test types into its other end.
class TerminalOnStdin {
 public:
  TerminalOnStdin() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return;
    saved_ = dup(0);
    dup2(slave_, 0);
  }
  ~TerminalOnStdin() {
    host::endLineInput();
    if (saved_ >= 0) dup2(saved_, 0), close(saved_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ready() const { return saved_ >= 0; }
  void type(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  struct termios mode() const {
    struct termios now {};
    tcgetattr(slave_, &now);
    return now;
  }
  int slave() const { return slave_; }
  // What was written to the terminal and has arrived by now.
  std::string written() const {
    std::string out;
    struct pollfd ready = {master_, POLLIN, 0};
    char buffer[256];
    while (poll(&ready, 1, 100) == 1) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1, slave_ = -1, saved_ = -1;
};

bool sameMode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::vector<int> readKeys(int count) {
  std::vector<int> keys;
  for (int i = 0; i < count; ++i) keys.push_back(host::readConsoleKey());
  return keys;
}

TEST(Console, RawModeWhileALineIsEditedThenTheModeBefore) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  struct termios before = terminal.mode();
  ASSERT_TRUE(host::keyboardIsTerminal());
  host::beginLineInput();
  struct termios raw = terminal.mode();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, before.c_oflag & OPOST);
  host::endLineInput();
  EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// The terminal that shows the line marks pastes while the line is edited
// and only then: a program the line runs gets unmarked pastes.
TEST(Console, PastesAreMarkedWhileALineIsEdited) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  fflush(stdout);
  const int savedOut = dup(1);
  dup2(terminal.slave(), 1);
  host::beginLineInput();
  const std::string begun = terminal.written();
  host::endLineInput();
  const std::string ended = terminal.written();
  dup2(savedOut, 1);
  close(savedOut);
  EXPECT_EQ(begun, "\x1b[?2004h");
  EXPECT_EQ(ended, "\x1b[?2004l");
}

// Keys as the DOS console gives them: 0x100 and a scan code for an
// extended key, the erase key as Backspace, a lone Esc after the short
// wait.
TEST(Console, TerminalSequencesArriveAsDosKeys) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  host::beginLineInput();
  terminal.type("\x1b[A\x1b[3~\x7f\r\x1b[1;5D" "a");
  EXPECT_EQ(readKeys(5), (std::vector<int>{0x148, 0x153, 0x08, 0x0D, 0x173}));
  EXPECT_EQ(host::readConsoleKey(), 'a');
  terminal.type("\x1b");
  EXPECT_EQ(host::readConsoleKey(), 0x1B);
  // Cut short, then a pause: the part is dropped and the key after it
  // arrives by itself.
  terminal.type("\x1b[1;5");
  std::atomic<bool> arrived(false);
  std::thread later([&terminal, &arrived] {
    int queued = 1;
    while (ioctl(terminal.slave(), FIONREAD, &queued) == 0 && queued > 0) usleep(1000);
    usleep(1000 * (host::detail::KeyDecoder::SequenceWait + 500));
    terminal.type("x");
    // Should the x have been swallowed too, a later Enter ends the wait.
    for (int i = 0; i < 300 && !arrived; ++i) usleep(10000);
    if (!arrived) terminal.type("\r");
  });
  EXPECT_EQ(host::readConsoleKey(), 'x');
  arrived = true;
  later.join();
}

// A lead byte that ends one read waits for its trail byte in the next:
// no key waits meanwhile (so what came before it is drawn), a resize
// meanwhile is reported without cutting the character in two, and the two
// bytes are one key, a trail byte equal to "\" too.
TEST(Console, ALeadByteWaitsForItsTrailInTheNextRead) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  host::beginLineInput();
  terminal.type("a\x95");
  struct pollfd typed = {terminal.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&typed, 1, 3000), 1);
  EXPECT_EQ(host::readConsoleKey(), 'a');
  EXPECT_FALSE(host::consoleInputWaiting());
  pthread_t reader = pthread_self();
  std::thread other([reader] {
    usleep(20000);
    pthread_kill(reader, SIGWINCH);
  });
  EXPECT_EQ(host::readConsoleKey(), host::ConsoleChanged);
  other.join();
  EXPECT_EQ(host::takeConsoleChanges(), host::ConsoleResized);
  terminal.type("\\");
  EXPECT_EQ(host::readConsoleKey(), 0x955C);
}

// A paste is there at once: keys wait until the last byte of it is read,
// those decoded from a sequence too.
TEST(Console, KeysAlreadyThereAreToldUntilTheLastIsRead) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  host::beginLineInput();
  EXPECT_FALSE(host::consoleInputWaiting());
  terminal.type("a\x1b[Ab");
  struct pollfd keys = {terminal.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&keys, 1, 3000), 1);
  std::vector<bool> waiting;
  for (int i = 0; i < 3; ++i) {
    host::readConsoleKey();
    waiting.push_back(host::consoleInputWaiting());
  }
  EXPECT_EQ(waiting, (std::vector<bool>{true, true, false}));
}

// Every LF from the terminal is Enter: the Enters typed ahead in the
// normal mode (while the shell started, while a program ran), which the
// terminal turned into LF, end their lines however many lines later they
// are read, and so does an LF typed in raw mode. Switching to raw mode
// keeps what was typed, a line not yet ended too.
TEST(Console, KeysTypedAheadKeepTheirEnter) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.type("a\rb\rc\r");
  int queued = 0;
  for (int i = 0; i < 300 && (ioctl(terminal.slave(), FIONREAD, &queued) != 0 || queued < 6); ++i)
    usleep(10000);
  terminal.type("d");
  usleep(20000);
  host::beginLineInput();
  EXPECT_EQ(readKeys(2), (std::vector<int>{'a', 0x0D}));
  EXPECT_TRUE(host::enterWasLineFeed());
  host::endLineInput();
  host::beginLineInput();
  EXPECT_EQ(readKeys(5), (std::vector<int>{'b', 0x0D, 'c', 0x0D, 'd'}));
  terminal.type("\r\n");
  EXPECT_EQ(host::readConsoleKey(), 0x0D);
  EXPECT_FALSE(host::enterWasLineFeed());
  EXPECT_EQ(host::readConsoleKey(), 0x0D);
  EXPECT_TRUE(host::enterWasLineFeed());
}

// Bytes that make no key do not count as keys waiting, so that what came
// before them is drawn; a marked paste comes as one item with its text.
TEST(Console, SwallowedSequencesAreNoKeysAndPastesComeWhole) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  host::beginLineInput();
  terminal.type("ab\x1b[201~");
  struct pollfd keys = {terminal.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&keys, 1, 3000), 1);
  EXPECT_EQ(host::readConsoleKey(), 'a');
  EXPECT_TRUE(host::consoleInputWaiting());
  EXPECT_EQ(host::readConsoleKey(), 'b');
  EXPECT_FALSE(host::consoleInputWaiting());
  terminal.type("\x1b[200~x\ty\r\n\x1b[A\x1b[201~z");
  EXPECT_EQ(host::readConsoleKey(), host::ConsolePaste);
  EXPECT_EQ(host::takePastedText(), "x\ty\n");
  EXPECT_EQ(host::readConsoleKey(), 'z');
}

TEST(Console, AHungUpTerminalEndsTheInput) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  int saved = dup(0);
  dup2(slave, 0);
  host::beginLineInput();
  ASSERT_EQ(write(master, "\x1b[", 2), 2);
  usleep(20000);
  close(master);
  std::vector<int> keys;
  for (int i = 0; i < 3 && (keys.empty() || keys.back() != -1); ++i)
    keys.push_back(host::readConsoleKey());
  host::endLineInput();
  dup2(saved, 0);
  close(saved);
  close(slave);
  // The cut sequence is dropped or taken as Alt+[, never as letters.
  if (keys.size() == 1) EXPECT_EQ(keys, std::vector<int>{-1});
  else EXPECT_EQ(keys, (std::vector<int>{0x11A, -1}));
}

// A program started while a line is in raw mode finds the normal mode, and
// raw mode is back when it ends.
TEST(Console, ChildProgramsStartInTheNormalMode) {
  TempDir dir;
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  std::string normal = dir.file("normal"), child = dir.file("child");
  ASSERT_EQ(host::runInterpreter(("sh -c 'stty -g > " + normal + "'").c_str()), 0);
  host::beginLineInput();
  ASSERT_EQ(host::runInterpreter(("sh -c 'stty -g > " + child + "'").c_str()), 0);
  EXPECT_EQ(terminal.mode().c_lflag & ICANON, 0u);
  host::endLineInput();
  EXPECT_FALSE(dir.read("normal").empty());
  EXPECT_EQ(dir.read("child"), dir.read("normal"));
}

// A program killed while it had the terminal raw (an editor killed from
// outside) does not leave it so: the normal mode comes back, and the next
// program starts with it. A program that ends normally (stty) sets the
// normal mode the lines come back to.
TEST(Console, TheNormalModeIsPutBackAfterAKilledProgram) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  struct termios before = terminal.mode();
  // Killed, or an interpreter's report of a program it ran that was killed.
  for (const char* line : {"sh -c 'stty raw -echo; kill -KILL $$'", "sh -c 'stty raw -echo; exit 137'"}) {
    EXPECT_EQ(host::runInterpreter(line), 128 + SIGKILL) << line;
    EXPECT_TRUE(sameMode(terminal.mode(), before)) << line;
  }
  host::beginLineInput();
  host::endLineInput();
  EXPECT_TRUE(sameMode(terminal.mode(), before));

  EXPECT_EQ(host::runInterpreter("stty -echo"), 0);
  host::beginLineInput();
  host::endLineInput();
  EXPECT_EQ(terminal.mode().c_lflag & ECHO, 0u);
  EXPECT_EQ(host::runInterpreter("stty echo"), 0);
  EXPECT_TRUE(sameMode(terminal.mode(), before));
}

// While a line waits for its key: a resize is reported, and so is a
// continue after a stop, with raw mode set again over the mode the parent
// shell left (its own, cooked).
TEST(Console, AResizeAndAContinueAreReportedWhileALineWaits) {
  TerminalOnStdin terminal;
  ASSERT_TRUE(terminal.ready());
  struct termios cooked = terminal.mode();
  host::beginLineInput();
  EXPECT_EQ(host::takeConsoleChanges(), 0);
  struct Case {
    int signalNumber;
    int change;
  };
  for (Case c : {Case{SIGWINCH, host::ConsoleResized}, Case{SIGCONT, host::ConsoleContinued}}) {
    SCOPED_TRACE(c.signalNumber);
    pthread_t reader = pthread_self();
    std::thread other([&] {
      usleep(20000);
      tcsetattr(terminal.slave(), TCSANOW, &cooked);
      pthread_kill(reader, c.signalNumber);
    });
    int key = host::readConsoleKey();
    other.join();
    EXPECT_EQ(key, host::ConsoleChanged);
    EXPECT_EQ(host::takeConsoleChanges(), c.change);
    EXPECT_EQ(host::takeConsoleChanges(), 0);
    if (c.signalNumber == SIGCONT) {
      EXPECT_EQ(terminal.mode().c_lflag & ICANON, 0u);
    }
    tcsetattr(terminal.slave(), TCSANOW, &cooked);
    host::beginLineInput();
    host::endLineInput();
    host::beginLineInput();
  }
  terminal.type("k");
  EXPECT_EQ(host::readConsoleKey(), 'k');
}

// Killed while a line is in raw mode: the terminal gets its mode back.
TEST(Console, AFatalSignalRestoresTheMode) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGILL}) {
    TerminalOnStdin terminal;
    ASSERT_TRUE(terminal.ready());
    struct termios before = terminal.mode();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::beginLineInput();
      raise(signalNumber);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
    EXPECT_TRUE(sameMode(terminal.mode(), before)) << signalNumber;
  }
}

// Standard input that is not a terminal: bytes are keys, LF is Enter, and
// nothing after the Enter is read, so a program the line starts reads on.
TEST(Console, PipedInputIsReadNoFurtherThanTheLine) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes = std::string("a\x1b[A\0\n", 6) + "next line\n";
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(ends[1]);
  int saved = dup(0);
  dup2(ends[0], 0);
  close(ends[0]);
  EXPECT_FALSE(host::keyboardIsTerminal());
  host::beginLineInput();
  std::vector<int> keys = readKeys(6);
  char rest[32] = {};
  ssize_t n = read(0, rest, sizeof rest);
  int end = host::readConsoleKey();
  host::endLineInput();
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(keys, (std::vector<int>{'a', 0x1B, '[', 'A', 0x103, 0x0D}));
  EXPECT_EQ(std::string(rest, n > 0 ? n : 0), "next line\n");
  EXPECT_EQ(end, -1);
}

// Piped or from a file: CR LF is one Enter, and so is a lone CR; a last
// line without its line end gets one. Nothing of the next line is taken:
// a file is put back to the byte after a lone CR.
TEST(Console, PipedLineEnds) {
  TempDir dir;
  dir.write("keys", "a\r\nb\rc");
  int file = open(dir.file("keys").c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  int saved = dup(0);
  dup2(file, 0);
  close(file);
  std::vector<int> first = readKeys(4);
  char rest[8] = {};
  ssize_t n = read(0, rest, sizeof rest);
  lseek(0, 5, SEEK_SET);
  std::vector<int> last = readKeys(3);
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(first, (std::vector<int>{'a', 0x0D, 'b', 0x0D}));
  EXPECT_EQ(std::string(rest, n > 0 ? n : 0), "c");
  EXPECT_EQ(last, (std::vector<int>{'c', 0x0D, -1}));
}

// Standard input replaced by a pipe holding `bytes` for as long as this lives.
class PipedStdin {
 public:
  explicit PipedStdin(const std::string& bytes) {
    int ends[2];
    if (pipe(ends) != 0) return;
    if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return;
    close(ends[1]);
    saved_ = dup(0);
    dup2(ends[0], 0);
    close(ends[0]);
  }
  ~PipedStdin() {
    if (saved_ >= 0) dup2(saved_, 0), close(saved_);
  }
  bool ready() const { return saved_ >= 0; }

 private:
  int saved_ = -1;
};

// A double-byte character is one key, one whose trail byte is "\" too; a
// lead byte without a trail byte stays a key of its own and loses nothing
// after it. The last line ends with an Enter even without its line end.
TEST(Console, PipedBytesMakeOneKeyOfEachCharacter) {
  const std::string bytes = std::string("a\x82\xa0\xb1\x82\nq\x82", 8) + std::string(1, '\0') +
                            "z\x95\\\xe0\x40\x9f";
  PipedStdin input(bytes);
  ASSERT_TRUE(input.ready());
  const std::vector<int> expected = {'a', 0x82A0, 0xB1, 0x82, 0x0D, 'q', 0x82, 0x103, 'z',
                                     0x955C, 0xE040, 0x9F, 0x0D, -1, -1};
  EXPECT_EQ(readKeys(static_cast<int>(expected.size())), expected);
}

// In a single-byte code page a byte Shift-JIS would pair is a key alone.
TEST(Console, PipedBytesOfASingleBytePageAreKeysAlone) {
  TextEncodingScope singleByte(TextEncoding::SingleByte);
  PipedStdin input("\xe9\\\x82\xa0\n");
  ASSERT_TRUE(input.ready());
  const std::vector<int> expected = {0xE9, '\\', 0x82, 0xA0, 0x0D, -1};
  EXPECT_EQ(readKeys(static_cast<int>(expected.size())), expected);
}

}  // namespace
