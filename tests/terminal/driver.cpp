// terminal_driver <zyxsh-binary> <case-file>
// terminal_driver --self-test
// Runs the binary in a pseudo-terminal, types the keys of the case and
// checks what the screen shows. Exit 0 on pass, 1 on fail.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <utmp.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "../common/sandbox.h"
#include "screen.h"

using namespace cases;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

const Ms kQuiet(150);        // output has settled after this long without a byte
const Ms kSettleLimit(5000); // settling never takes longer than this
// A screen check waits this long for its text: 3 s, or the milliseconds
// TERMINAL_CHECK_MS gives (a slower host, such as wine under load).
Ms checkLimit() {
  const char* chosen = std::getenv("TERMINAL_CHECK_MS");
  const long ms = chosen != nullptr ? std::strtol(chosen, nullptr, 10) : 0;
  return Ms(ms > 0 ? ms : 3000);
}
const Ms kCheckLimit = checkLimit();
const Ms kExitLimit(3000);   // for the shell to end on its own, then after the hang-up

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<Ms>(Clock::now() - start).count();
}

// In the terminal's session leader: starts the shell the way an interactive
// shell starts a command (its own process group, in the foreground of the
// terminal, waited for) and ends as the shell ended. Only such a shell gets
// the terminal's stop signal: the group of a terminal's first process has
// no parent in its session, and the kernel drops stop signals sent to it.
[[noreturn]] void launchAsJob(const std::string& prompt, const std::vector<std::string>& argv,
                              const std::vector<std::string>& env, const std::string& cwd,
                              const std::string& argv0) {
  signal(SIGTTOU, SIG_IGN);  // handing the terminal over from the background
  signal(SIGHUP, SIG_IGN);   // a hang-up ends the job, which ends this process
  ssize_t ignored = write(1, prompt.data(), prompt.size());
  (void)ignored;
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(0, getpid());
    execInSandbox(argv, env, cwd, argv0);
  }
  if (job < 0) _exit(127);
  setpgid(job, job);  // both sides, as either may run first
  tcsetpgrp(0, job);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
    _exit(128 + WTERMSIG(status));
  }
  _exit(WEXITSTATUS(status));
}

// The shell on the slave side of a pseudo-terminal, its output fed to a Screen.
class Terminal {
 public:
  Terminal(int rows, int cols, bool utf8) : screen(rows, cols, utf8), rows_(rows), cols_(cols) {}
  ~Terminal() {
    if (master_ >= 0) close(master_);
  }

  // The shell as the terminal's first process, or, given `job`, as a job of
  // an interactive shell that first shows `job` on the terminal; named
  // `argv0` when that is not empty.
  void start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& cwd, const std::string* job, const std::string& argv0, const RunAs& user) {
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
      throw CaseError("openpty failed: " + std::string(strerror(errno)));
    // The mode before the shell can touch it: it must find it so at the end.
    tcgetattr(slave, &startMode_);
    pid_ = fork();
    if (pid_ < 0) throw CaseError("fork failed: " + std::string(strerror(errno)));
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave) != 0) _exit(127);
      becomeUser(user);
      if (job) launchAsJob(*job, argv, env, cwd, argv0);
      execInSandbox(argv, env, cwd, argv0);
    }
    close(slave);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    job_ = job != nullptr;
  }

  // "" while the terminal's mode is the one it started with, else both
  // modes in the form of stty -g. The terminal is still open only when the
  // case did not hang it up.
  std::string modeChange() const {
    struct termios now;
    if (master_ < 0 || tcgetattr(master_, &now) != 0) return "";
    std::string before = modeText(startMode_), after = modeText(now);
    if (before == after) return "";
    return "the terminal's mode is not the one it started with:\n    before: " + before +
           "\n    after:  " + after + "\n";
  }

  // To the shell itself: in a job, not to the session leader that started
  // it but to the job's group leader, the shell.
  void sendSignal(int signalNumber) { kill(shellPid(), signalNumber); }

  // As a parent shell does when its job stops: takes the terminal's mode
  // back to the one it had before the shell started and writes `text` (its
  // "Stopped" line, its prompt) to the terminal.
  void actAsParent(const std::string& text) {
    if (master_ < 0) return;
    int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) throw CaseError("cannot open the terminal: " + std::string(strerror(errno)));
    tcsetattr(slave, TCSANOW, &startMode_);
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = write(slave, text.data() + done, text.size() - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += n;
    }
    close(slave);
  }

  // Reads what arrives within `wait`; true when something did.
  bool pump(Ms wait) {
    if (master_ < 0 || hungUp_) return false;
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n == 0 || errno != EINTR) hungUp_ = true;  // EIO: every slave end is closed
      return false;
    }
    std::string bytes(buffer, n);
    screen.feed(bytes);
    output_ += bytes;
    // A terminal answers what it is asked (where its cursor stands).
    const std::string answers = screen.takeAnswers();
    if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) hungUp_ = true;
    return true;
  }

  // Until no byte came for kQuiet (or the shell's side closed).
  void settle() {
    auto start = Clock::now(), last = start;
    while (!hungUp_ && msSince(start) < kSettleLimit.count()) {
      if (pump(Ms(20))) last = Clock::now();
      else if (msSince(last) >= kQuiet.count()) return;
    }
  }

  // The first output, so a slow start is not taken for a quiet one.
  void awaitStart() {
    auto start = Clock::now();
    while (output_.empty() && !hungUp_ && !hasExited(pid_) && msSince(start) < kSettleLimit.count()) pump(Ms(20));
    settle();
  }

  bool awaitCondition(const std::function<bool()>& holds) {
    auto start = Clock::now();
    while (!holds()) {
      if (msSince(start) >= kCheckLimit.count()) return false;
      if (!pump(Ms(50)) && hungUp_) return holds();
    }
    return true;
  }

  // A new window size; the shell gets SIGWINCH from the terminal.
  void resize(int rows, int cols, bool reflow) {
    screen.resize(rows, cols, reflow);
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
  }

  // The terminal is still open: the case did not hang it up, nor did the
  // driver after waiting for the end.
  bool stillOpen() const { return master_ >= 0; }

  // Closes the terminal, as a user who closes the window does.
  void hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    hungUp_ = true;
  }

  void send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && !hungUp_) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += n;
      else if (errno != EINTR && errno != EAGAIN) break;
      else pump(Ms(10));  // the shell may be waiting for us to read
    }
  }

  struct Ending {
    int code = 0, signalNumber = 0;
    bool killed = false;
  };

  // Waits for the shell to end; hangs up the terminal if it does not, and
  // kills it if even that does not end it.
  Ending finish(bool hangUpNow) {
    Ending ending;
    // A job's group is not the session leader's: it is killed on its own.
    pid_t jobGroup = master_ >= 0 ? tcgetpgrp(master_) : -1;
    if (hangUpNow || !awaitExit(kExitLimit)) {
      close(master_);
      master_ = -1;
      ending.killed = !awaitExit(kExitLimit);
    }
    if (jobGroup > 0 && jobGroup != pid_) kill(-jobGroup, SIGKILL);
    reapGroup(pid_, ending.code, ending.signalNumber);
    return ending;
  }

  const std::string& output() const { return output_; }
  Screen screen;

 private:
  bool awaitExit(Ms limit) {
    auto start = Clock::now();
    while (!hasExited(pid_)) {
      if (msSince(start) >= limit.count()) return false;
      if (!pump(Ms(20)) && hungUp_) usleep(20000);
    }
    while (pump(Ms(20))) {
    }
    return true;
  }

  static std::string modeText(const struct termios& mode) {
    char text[64];
    snprintf(text, sizeof text, "%x:%x:%x:%x", static_cast<unsigned>(mode.c_iflag),
             static_cast<unsigned>(mode.c_oflag), static_cast<unsigned>(mode.c_cflag),
             static_cast<unsigned>(mode.c_lflag));
    std::string out = text;
    for (int i = 0; i < NCCS; ++i) {
      snprintf(text, sizeof text, ":%x", static_cast<unsigned>(mode.c_cc[i]));
      out += text;
    }
    return out;
  }

  // The shell's process: in a job the terminal's foreground group, which
  // the job leads, remembered for when the terminal is closed.
  pid_t shellPid() {
    if (!job_) return pid_;
    pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
    if (group > 0 && group != pid_) jobPid_ = group;
    return jobPid_ > 0 ? jobPid_ : pid_;
  }

  int rows_, cols_;
  bool job_ = false;
  pid_t jobPid_ = -1;
  struct termios startMode_ = {};
  int master_ = -1;
  pid_t pid_ = -1;
  bool hungUp_ = false;
  std::string output_;
};

// ---- the report -----------------------------------------------------------

std::string showRows(const std::string& title, const std::vector<std::string>& rows,
                     const std::vector<std::string>& other) {
  std::string out = "  " + title + ":\n";
  if (rows.empty()) out += "    (blank)\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    bool differs = i >= other.size() || other[i] != rows[i];
    std::string number = std::to_string(i + 1);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
    out += std::string(differs ? "  > " : "    ") + number + " |" + visible(rows[i]) + "\n";
  }
  return out;
}

std::string showScreen(const Screen& screen, const std::vector<std::string>& expected) {
  std::string title = "actual screen (cursor at row " + std::to_string(screen.cursorRow() + 1) +
                      ", column " + std::to_string(screen.cursorCol() + 1) + ")";
  return showRows(title, screen.visibleRows(), expected);
}

std::string lastOutput(const std::string& output) {
  const size_t shown = 600;
  std::string tail = output.size() > shown ? output.substr(output.size() - shown) : output;
  return "  last output bytes" + std::string(output.size() > shown ? " (tail)" : "") + ":\n    " +
         visible(tail) + "\n";
}

// ---- the case -------------------------------------------------------------

const std::set<std::string> kSetupKinds = {"size", "argv0", "args", "env", "file", "job", "setup", "user"};
const std::set<std::string> kStepKinds = {"send",   "screen", "contains", "colour", "hangup",
                                          "signal", "parent", "resize", "marks",  "output", "no-output",
                                          "exit"};
// Kinds that take an argument after their name (and must have one).
const std::set<std::string> kKindsWithArgument = {"file", "colour"};

struct Case {
  int rows = 24, cols = 80;
  const Section* argv0 = nullptr;
  const Section* args = nullptr;
  const Section* env = nullptr;
  const Section* exit = nullptr;
  const Section* job = nullptr;
  const Section* setup = nullptr;
  const Section* user = nullptr;
  std::vector<const Section*> files, steps;
};

// "rows cols" of a size or resize section.
std::pair<int, int> parseRowsAndCols(const Section& section) {
  std::vector<std::string> words = splitShellWords(singleLine(section), section.line);
  if (words.size() != 2) throw CaseError(atLine(section.line, section.kind + " takes: rows cols"));
  int rows = parseInt(words[0], section.line);
  int cols = parseInt(words[1], section.line);
  if (rows < 1 || cols < 2 || rows > 500 || cols > 500)
    throw CaseError(atLine(section.line, "size out of range"));
  return {rows, cols};
}

void parseSize(const Section& section, Case& c) {
  std::tie(c.rows, c.cols) = parseRowsAndCols(section);
}

void setOnce(const Section*& slot, const Section& section) {
  if (slot) throw CaseError(atLine(section.line, "second '" + section.kind + "' section"));
  slot = &section;
}

Case classify(const std::vector<Section>& sections) {
  Case c;
  const Section* size = nullptr;
  for (const Section& section : sections) {
    const std::string& kind = section.kind;
    if (!kSetupKinds.count(kind) && !kStepKinds.count(kind))
      throw CaseError(atLine(section.line, "unknown section '" + kind + "'"));
    // A resize may say "reflow".
    const bool optional = kind == "resize" && (section.arg.empty() || section.arg == "reflow");
    if (!optional && kKindsWithArgument.count(kind) == section.arg.empty())
      throw CaseError(atLine(section.line, "'" + kind + (section.arg.empty() ? "' needs an argument" : "' takes no argument")));
    if (c.exit) throw CaseError(atLine(section.line, "'exit' must be the last section"));
    if (kind == "size") setOnce(size, section), parseSize(section, c);
    if (kind == "argv0") setOnce(c.argv0, section);
    if (kind == "args") setOnce(c.args, section);
    if (kind == "env") setOnce(c.env, section);
    if (kind == "job") setOnce(c.job, section);
    if (kind == "setup") setOnce(c.setup, section);
    if (kind == "user") setOnce(c.user, section);
    if (kind == "file") c.files.push_back(&section);
    if (kind == "exit") c.exit = &section;
    if (kind == "resize") parseRowsAndCols(section);
    if (kStepKinds.count(kind) && kind != "exit") c.steps.push_back(&section);
  }
  return c;
}

// "TERM", "SIGTERM" or "15".
int signalNumber(const std::string& name, int line) {
  std::string bare = name.compare(0, 3, "SIG") == 0 ? name.substr(3) : name;
  for (int number = 1; number < NSIG; ++number) {
    const char* abbreviation = sigabbrev_np(number);
    if (abbreviation != nullptr && bare == abbreviation) return number;
  }
  int number = parseInt(bare, line);
  if (number < 1 || number >= NSIG) throw CaseError(atLine(line, "no signal '" + name + "'"));
  return number;
}

// The non-empty lines of `content`, each looked for in `output` from `from`
// on, after the match of the line before: the end of the last match, or
// npos with `missing` set to the first line not found.
size_t findInOrder(const std::string& output, size_t from, const std::string& content, std::string& missing) {
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    size_t at = output.find(line, from);
    if (at == std::string::npos) {
      missing = line;
      return std::string::npos;
    }
    from = at + line.size();
  }
  return from;
}

// An `output` step: its lines in the raw bytes the shell wrote since the
// last output step, in order; the bytes up to the last match are then
// seen. A `no-output` step: none of its lines in the bytes not yet seen
// (the output has settled after the step before), which are then seen.
std::string outputStep(const Section& step, const std::string& content, Terminal& terminal, size_t& seen) {
  std::string where = "step at line " + std::to_string(step.line) + " (" + step.kind + ")";
  std::string missing;
  if (step.kind == "output") {
    size_t end = std::string::npos;
    if (terminal.awaitCondition([&] {
          end = findInOrder(terminal.output(), seen, content, missing);
          return end != std::string::npos;
        })) {
      seen = end;
      return "";
    }
    return where + ": not in the output since the last output step, in this order:\n    " + visible(missing) + "\n" +
           "  the output since then:\n    " + visible(terminal.output().substr(seen)) + "\n";
  }
  const std::string unseen = terminal.output().substr(seen);
  seen = terminal.output().size();
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && unseen.find(line) != std::string::npos)
      return where + ": in the output, which must not hold it:\n    " + visible(line) + "\n  the output:\n    " +
             visible(unseen) + "\n";
  }
  return "";
}

// An empty text when the step passed, else what went wrong. `seen` is the
// part of the raw output that output steps have looked at.
std::string runStep(const Section& step, Terminal& terminal, const Sandbox& box, size_t& seen) {
  std::string content = box.substitute(step.content);
  std::string where = "step at line " + std::to_string(step.line) + " (" + step.kind + ")";
  if (step.kind == "send") {
    terminal.send(content);
    terminal.settle();
    return "";
  }
  if (step.kind == "hangup") {
    terminal.hangUp();
    return "";
  }
  if (step.kind == "signal") {
    terminal.sendSignal(signalNumber(singleLine(step), step.line));
    return "";
  }
  if (step.kind == "parent") {
    terminal.actAsParent(content);
    terminal.settle();
    return "";
  }
  if (step.kind == "resize") {
    std::pair<int, int> size = parseRowsAndCols(step);
    terminal.resize(size.first, size.second, step.arg == "reflow");
    terminal.settle();
    return "";
  }
  if (step.kind == "output" || step.kind == "no-output") return outputStep(step, content, terminal, seen);
  if (step.kind == "screen") {
    std::vector<std::string> expected = expectedRows(content);
    if (terminal.awaitCondition([&] { return terminal.screen.visibleRows() == expected; })) return "";
    return where + ": the screen differs\n" + showRows("expected screen", expected, terminal.screen.visibleRows()) +
           showScreen(terminal.screen, expected);
  }
  if (step.kind == "marks") {
    const std::string want = singleLine(step);
    if (want != "on" && want != "off") throw CaseError(atLine(step.line, "marks takes on or off"));
    if (terminal.awaitCondition([&] { return terminal.screen.marksPastes() == (want == "on"); })) return "";
    return where + ": the terminal's paste marks are not " + want + "\n";
  }
  if (step.kind == "colour") {
    const std::string color = step.arg == "none" ? std::string() : step.arg;
    if (terminal.awaitCondition([&] { return uncoloredLines(terminal.screen, color, content).empty(); }))
      return "";
    std::string out = where + ": not on the screen in colour " + step.arg + ":\n";
    for (const std::string& line : uncoloredLines(terminal.screen, color, content))
      out += "    " + visible(line) + "\n";
    return out + showScreen(terminal.screen, {});
  }
  if (terminal.awaitCondition([&] { return missingLines(terminal.screen, content).empty(); })) return "";
  std::string out = where + ": not on the screen:\n";
  for (const std::string& line : missingLines(terminal.screen, content)) out += "    " + visible(line) + "\n";
  return out + showScreen(terminal.screen, {});
}

std::vector<std::string> checkEnding(const Case& c, const Terminal::Ending& ending, const Sandbox& box) {
  std::vector<std::string> failures;
  if (ending.killed) failures.push_back("killed: the shell did not end, not even after the terminal hung up\n");
  for (const std::string& failure :
       {exitFailure(c.exit, ending.code, ending.signalNumber, ending.killed), tempLeftovers(box)})
    if (!failure.empty()) failures.push_back(failure);
  return failures;
}

// A terminal hands its own locale to the shell it starts: the one the
// environment names (LC_ALL, else LC_CTYPE, else LANG) tells whether the
// terminal is a UTF-8 one.
bool namesUtf8Terminal(const std::vector<std::string>& env) {
  for (const char* name : {"LC_ALL=", "LC_CTYPE=", "LANG="}) {
    for (const std::string& entry : env) {
      if (entry.compare(0, strlen(name), name) != 0 || entry.size() == strlen(name)) continue;
      std::string value = entry.substr(strlen(name));
      for (char& ch : value) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      return value.find("utf-8") != std::string::npos || value.find("utf8") != std::string::npos;
    }
  }
  return false;
}

// The setup commands, run by /bin/sh in work/ as the driver's own user:
// "", "skip" when it ended with SetupSkips, or what failed.
std::string setupFailure(const Case& c, const Sandbox& box) {
  if (!c.setup) return "";
  std::vector<std::string> env = box.environment(c.env, {}, true);
  pid_t pid = fork();
  if (pid < 0) throw CaseError("fork failed: " + std::string(strerror(errno)));
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) dup2(null, 0);
    execInSandbox({"/bin/sh", "-c", box.substituteForSetup(c.setup->content)}, env, box.work());
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFEXITED(status) && WEXITSTATUS(status) == SetupSkips) return "skip";
  return "setup failed (status " + std::to_string(status) + ")\n";
}

int runInSandbox(const Case& c, Sandbox& box, const std::string& casePath) {
  for (const Section* file : c.files) box.writeFixture(*file);
  std::string setup = setupFailure(c, box);
  if (setup == "skip") {
    std::cout << "SKIP " << casePath << ": the setup cannot be made here\n";
    box.remove();
    return SkippedCase;
  }
  if (!setup.empty()) return failCase(casePath, {setup}, &box);
  RunAs user = userOfCase(c.user, box);
  std::vector<std::string> argv = box.arguments(c.args);
  std::vector<std::string> env = box.environment(c.env, {"TERM=xterm"});
  // Wine's console writes UTF-8, whatever the case's locale.
  Terminal terminal(c.rows, c.cols, namesUtf8Terminal(env) || TargetHost::current().windows());
  TargetHost::current().launch(argv, env);
  std::string job = c.job ? box.substitute(c.job->content) : std::string();
  std::string argv0 = c.argv0 ? box.substitute(singleLine(*c.argv0)) : std::string();
  if (c.argv0 && argv0.empty()) throw CaseError(atLine(c.argv0->line, "argv0 needs a name"));
  terminal.start(argv, env, box.work(), c.job ? &job : nullptr, argv0, user);
  terminal.awaitStart();
  std::vector<std::string> failures;
  size_t seen = 0;
  for (const Section* step : c.steps) {
    std::string failure = runStep(*step, terminal, box, seen);
    if (failure.empty()) continue;
    failures.push_back(failure);
    break;  // later steps build on this one
  }
  // After a failed step the shell is in no known state: its ending says nothing.
  Terminal::Ending ending = terminal.finish(!failures.empty());
  if (failures.empty()) failures = checkEnding(c, ending, box);
  std::string modeChange = terminal.modeChange();
  if (failures.empty() && !modeChange.empty()) failures.push_back(modeChange);
  if (failures.empty() && terminal.stillOpen() && terminal.screen.marksPastes())
    failures.push_back("the shell ended with the terminal still marking pastes (ESC [ ? 2004 h)\n");
  if (failures.empty()) {
    box.remove();
    return 0;
  }
  failures.insert(failures.begin(), "command: " + quoteWords(argv) + "\n");
  failures.push_back(lastOutput(terminal.output()));
  return failCase(casePath, failures, &box);
}

// ---- the model's own check ------------------------------------------------

struct ModelCase {
  const char* name;
  int rows, cols;
  std::vector<std::string> feeds;  // fed one after the other
  std::vector<std::string> visible;
  int cursorRow, cursorCol;
  bool utf8 = false;
};

const ModelCase kModelCases[] = {
    {"text", 3, 10, {"hello"}, {"hello"}, 0, 5},
    {"wrap", 3, 5, {"abcdefg"}, {"abcde", "fg"}, 1, 2},
    {"deferred wrap", 3, 5, {"abcde\r\nx"}, {"abcde", "x"}, 1, 1},
    {"backspace", 3, 10, {"abc\bX\b\b\b\bY"}, {"YbX"}, 0, 1},
    {"carriage return", 3, 10, {"abc\rX"}, {"Xbc"}, 0, 1},
    {"line feed keeps the column", 3, 10, {"ab\ncd"}, {"ab", "  cd"}, 1, 4},
    {"scroll", 3, 10, {"1\r\n2\r\n3\r\n4"}, {"2", "3", "4"}, 2, 1},
    {"clear keeps the cursor", 3, 10, {"abc\r\ndef\x1b[2Jx"}, {"", "   x"}, 1, 4},
    {"clear and home", 3, 10, {"abc\r\ndef\x1b[2J\x1b[Hx"}, {"x"}, 0, 1},
    {"home and position", 3, 10, {"abc\x1b[2;3Hx\x1b[Hy"}, {"ybc", "  x"}, 0, 1},
    {"position clamps", 3, 10, {"\x1b[9;99Hz"}, {"", "", "         z"}, 2, 9},
    {"erase to end of line", 3, 10, {"abcdef\rab\x1b[K"}, {"ab"}, 0, 2},
    {"colours leave the text alone", 3, 10, {"\x1b[1;31mred\x1b[0m \x1b[m."}, {"red ."}, 0, 5},
    {"other sequences ignored", 3, 10, {"\x1b[?25lx\x1b[?25h\x1b=\x1b]0;title\x07y"}, {"xy"}, 0, 2},
    {"sequence cut between feeds", 3, 10, {"abc\x1b", "[", "2", "J", "q"}, {"   q"}, 0, 4},
    {"cursor moves", 3, 10, {"abcd\x1b[3D\x1b[Bx\x1b[A\x1b[2Cy"}, {"abcdy", " x"}, 0, 5},
    {"tab", 3, 20, {"a\tb"}, {"a       b"}, 0, 9},
    {"bell and other controls show nothing", 3, 10, {"a\x07\x01" "b"}, {"ab"}, 0, 2},
    {"bytes are cells of their own", 3, 10, {"\xe3\x81\x82"}, {"\xe3\x81\x82"}, 0, 3},
    // A UTF-8 terminal.
    {"a wide character takes two cells", 3, 10, {"a\xe3\x81\x82" "b"}, {"a\xe3\x81\x82" "b"}, 0, 4, true},
    {"a character cut between feeds", 3, 10, {"\xe3", "\x81", "\x82"}, {"\xe3\x81\x82"}, 0, 2, true},
    {"a mark joins the character before", 3, 10, {"e\xcc\x81x"}, {"e\xcc\x81x"}, 0, 2, true},
    {"a mark after backspaces joins the cell left of the cursor", 3, 10, {"ab\b\xcc\x81"},
     {"a\xcc\x81" "b"}, 0, 1, true},
    {"a mark at the last column joins it", 3, 3, {"abc\xcc\x81"}, {"abc\xcc\x81"}, 0, 2, true},
    {"a flag widens its cell", 3, 10, {"\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5|"},
     {"\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5|"}, 0, 3, true},
    {"a wide character wraps when one column is left", 3, 3, {"ab\xe3\x81\x82"},
     {"ab", "\xe3\x81\x82"}, 1, 2, true},
    {"backspace steps one column of a wide character", 3, 10, {"\xe3\x81\x82\b\b" "x"},
     {"x"}, 0, 1, true},
    {"writing over its right half blanks the left", 3, 10, {"\xe3\x81\x82\by"}, {" y"}, 0, 2, true},
    {"ill-formed parts show U+FFFD", 3, 10, {"\xff\xe3\x81" "a\xed\xa0\x80"},
     {"\xef\xbf\xbd\xef\xbf\xbd" "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, 0, 6, true},
};

struct ResizeCase {
  const char* name;
  const char* before;
  int rows, cols;
  const char* after;
  std::vector<std::string> visible;
  int cursorRow, cursorCol;
  bool reflow = false;
};

const ResizeCase kResizeCases[] = {
    {"narrower cuts the rows", "abcdefgh\r\nxy", 3, 4, "z", {"abcd", "xyz"}, 1, 3},
    {"the cursor's column is kept inside", "abcdefgh", 3, 4, "z", {"abcz"}, 0, 3},
    {"fewer rows drop the top", "1\r\n2\r\n3", 2, 10, "!", {"2", "3!"}, 1, 2},
    {"more rows and columns", "ab", 4, 20, "\x1b[4;20Hz", {"ab", "", "", "                   z"}, 3, 19},
    {"reflow splits a row, the cursor going with it", "x\r\n>abcdefg", 4, 4, "Z", {"x", ">abc", "defg", "Z"},
     3, 1, true},
    {"reflow joins the rows the terminal wrapped", "0123456789ab", 3, 20, "!", {"0123456789ab!"}, 0, 13, true},
    {"a line ended by the program is not joined", "0123456789\r\nab", 3, 20, "!", {"0123456789", "ab!"}, 1, 3,
     true},
    {"reflow into more rows than the screen drops the top", "1\r\n2\r\nabcdef", 3, 3, "!",
     {"abc", "def", "!"}, 2, 1, true},
};

int selfTest() {
  int failures = 0;
  auto expect = [&](const char* name, const Screen& screen, const std::vector<std::string>& visible, int row,
                    int col) {
    if (screen.visibleRows() == visible && screen.cursorRow() == row && screen.cursorCol() == col) return;
    ++failures;
    std::cout << "FAIL model: " << name << " (expected cursor " << row << "," << col << ")\n"
              << showRows("expected", visible, screen.visibleRows()) << showScreen(screen, visible);
  };
  for (const ModelCase& c : kModelCases) {
    Screen screen(c.rows, c.cols, c.utf8);
    for (const std::string& bytes : c.feeds) screen.feed(bytes);
    expect(c.name, screen, c.visible, c.cursorRow, c.cursorCol);
  }
  for (const ResizeCase& c : kResizeCases) {
    Screen screen(3, 10);
    screen.feed(c.before);
    screen.resize(c.rows, c.cols, c.reflow);
    screen.feed(c.after);
    expect(c.name, screen, c.visible, c.cursorRow, c.cursorCol);
  }
  Screen screen(4, 10);
  screen.feed("one  \r\ntwo three\r\n");
  auto check = [&](bool ok, const char* what) {
    if (ok) return;
    ++failures;
    std::cout << "FAIL match: " << what << "\n";
  };
  check(screen.visibleRows() == expectedRows("one\ntwo three  \n\n\n"), "trailing blanks and empty rows ignored");
  check(screen.visibleRows() != expectedRows("one\n\ntwo three\n"), "an inner empty row counts");
  check(missingLines(screen, "two\n\nthree\n").empty(), "contains finds parts of rows");
  check(missingLines(screen, "one two\nfour\n") == std::vector<std::string>{"one two", "four"},
        "contains reports what is missing");
  Screen colored(3, 20);
  colored.feed("\x1b[32;1mgreen\x1b[0m plain \x1b[1m\x1b[31mred\x1b[m");
  check(uncoloredLines(colored, "32;1", "green\n").empty(), "a colour sequence colours what follows");
  check(uncoloredLines(colored, "", "plain\n").empty(), "ESC[0m ends the colour");
  check(uncoloredLines(colored, "31", "red\n").empty(), "the last sequence is the colour");
  check(uncoloredLines(colored, "32;1", "green plain\n").size() == 1, "a text half in colour is not in colour");
  check(uncoloredLines(colored, "32;1", "plain\n").size() == 1, "a text in another colour is not found");
  colored.feed("\r\x1b[K\x1b[mx");
  check(uncoloredLines(colored, "", "x\n").empty() && colored.colorAt(0, 1).empty(), "erasing clears colours");
  Screen wide(3, 20, true);
  wide.feed("\xe3\x81\x82\x1b[31m\xe3\x81\x84\x1b[m");
  check(uncoloredLines(wide, "31", "\xe3\x81\x84\n").empty() && wide.colorAt(0, 3) == "31",
        "a wide character's colour in both its cells");
  check(uncoloredLines(wide, "31", "\xe3\x81\x82\n").size() == 1, "the colour of the character before");
  Screen asked(3, 10);
  asked.feed("\r\nab\x1b[6n");
  check(asked.takeAnswers() == "\x1b[2;3R" && asked.takeAnswers().empty(), "the cursor position is answered once");
  if (failures) return 1;
  std::cout << "self-test passed (" << std::size(kModelCases) + std::size(kResizeCases) << " model cases)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--self-test") return selfTest();
  if (argc != 3) {
    std::cerr << "usage: terminal_driver <zyxsh-binary> <case-file> | --self-test\n";
    return 2;
  }
  return runCaseFile(argv[1], argv[2], [&](const std::vector<Section>& sections, Sandbox& box) {
    return runInSandbox(classify(sections), box, argv[2]);
  });
}
