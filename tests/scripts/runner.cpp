// script_runner <zyxsh-binary> <case-file>
// Runs the binary once in a fresh sandbox as the case file describes and
// compares its output streams, exit code and files. Exit 0 on pass, 1 on fail.
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>

#include "../common/sandbox.h"

using namespace cases;

namespace {

// Ten seconds per case, or SCRIPT_RUNNER_TIMEOUT seconds (for a slow wrapper).
int timeoutMs() {
  static const int ms = [] {
    const char* seconds = std::getenv("SCRIPT_RUNNER_TIMEOUT");
    int value = seconds ? std::atoi(seconds) : 0;
    return (value > 0 ? value : 10) * 1000;
  }();
  return ms;
}

// SCRIPT_RUNNER_WRAPPER, split at blanks, goes in front of the shell's
// command line: "valgrind --error-exitcode=99 -q" runs every case under
// memcheck. The setup commands run as they are, and so does a shell that a
// case starts itself.
const char* wrapper() {
  const char* words = std::getenv("SCRIPT_RUNNER_WRAPPER");
  return words && *words ? words : nullptr;
}

std::vector<std::string> wrapped(std::vector<std::string> argv) {
  if (!wrapper()) return argv;
  std::vector<std::string> words = splitShellWords(wrapper(), 0);
  argv.insert(argv.begin(), words.begin(), words.end());
  return argv;
}

struct ProcessResult {
  std::string out, err;
  int code = 0;
  int signalNumber = 0;
  bool timedOut = false;     // the shell itself was still running
  bool outputHeld = false;   // the shell ended, something it started kept a stream open
};

struct Pipes {
  int in[2], out[2], err[2];
};

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool openPipes(Pipes& pipes) {
  return pipe2(pipes.in, O_CLOEXEC) == 0 && pipe2(pipes.out, O_CLOEXEC) == 0 &&
         pipe2(pipes.err, O_CLOEXEC) == 0;
}

// Drains one readable stream; false once it is at its end.
bool readSome(int fd, std::string& into) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, n);
  return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

// Feeds standard input; false once all of it is written or the reader left.
bool writeSome(int fd, const std::string& input, size_t& done) {
  ssize_t n = write(fd, input.data() + done, std::min<size_t>(input.size() - done, 65536));
  if (n > 0) done += n;
  if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
  return done < input.size();
}

void pumpStreams(pid_t pid, int& inFd, int& outFd, int& errFd, const std::string& input,
                 ProcessResult& result) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs());
  size_t written = 0;
  if (input.empty()) closeFd(inFd);
  bool exited = false;
  while (!(exited && outFd < 0 && errFd < 0)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      result.timedOut = !exited;
      result.outputHeld = exited;
      return;
    }
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    poll(fds, 3, static_cast<int>(std::min<long long>(left, 20)));
    if (fds[0].revents && !readSome(outFd, result.out)) closeFd(outFd);
    if (fds[1].revents && !readSome(errFd, result.err)) closeFd(errFd);
    if (fds[2].revents && ((fds[2].revents & (POLLERR | POLLHUP)) || !writeSome(inFd, input, written)))
      closeFd(inFd);
    exited = exited || hasExited(pid);
  }
}

// A resource limit set for the shell alone (not for the setup commands).
struct Limit {
  int resource;
  rlim_t value;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& cwd, const std::string& input,
                         const std::vector<Limit>& limits = {}, const RunAs& user = {}) {
  ProcessResult result;
  Pipes pipes;
  if (!openPipes(pipes)) throw CaseError("cannot create pipes");
  pid_t pid = fork();
  if (pid < 0) throw CaseError("cannot fork");
  if (pid == 0) {
    setsid();  // own group to kill; no controlling terminal to touch
    dup2(pipes.in[0], 0);
    dup2(pipes.out[1], 1);
    dup2(pipes.err[1], 2);
    for (const Limit& limit : limits) {
      rlimit value = {limit.value, limit.value};
      setrlimit(limit.resource, &value);
    }
    becomeUser(user);
    execInSandbox(argv, env, cwd, user.argv0);
  }
  close(pipes.in[0]);
  close(pipes.out[1]);
  close(pipes.err[1]);
  fcntl(pipes.in[1], F_SETFL, O_NONBLOCK);
  pumpStreams(pid, pipes.in[1], pipes.out[0], pipes.err[0], input, result);
  reapGroup(pid, result.code, result.signalNumber);
  for (int fd : {pipes.in[1], pipes.out[0], pipes.err[0]})
    if (fd >= 0) close(fd);
  return result;
}

// ---- the case -------------------------------------------------------------

const std::set<std::string> kSingleKinds = {"args", "env", "setup", "stdin", "stdout", "stderr", "exit", "user", "argv0"};
const std::set<std::string> kPathKinds = {"file", "expect-file", "no-file", "limit"};

// The limits a `limit` section may name: fsize, the largest file the shell
// and its children may write, in bytes.
// nofile, the number of file handles each may hold; as, the address space
// of each in bytes.
const std::map<std::string, int> kLimitNames = {
    {"fsize", RLIMIT_FSIZE}, {"nofile", RLIMIT_NOFILE}, {"as", RLIMIT_AS}};

struct Case {
  std::map<std::string, const Section*> single;
  std::vector<const Section*> files, expectFiles, noFiles;
  std::vector<Limit> limits;
};

// "=== limit fsize 4096": the resource and its number, on the header line.
Limit parseLimit(const Section& section) {
  std::vector<std::string> words = splitShellWords(section.arg, section.line);
  auto known = words.empty() ? kLimitNames.end() : kLimitNames.find(words[0]);
  if (known == kLimitNames.end() || words.size() != 2)
    throw CaseError(atLine(section.line, "limit needs a name (fsize, nofile, as) and a number"));
  int value = parseInt(words[1], section.line);
  if (value < 0) throw CaseError(atLine(section.line, "a limit cannot be negative"));
  return {known->second, static_cast<rlim_t>(value)};
}

Case classify(const std::vector<Section>& sections) {
  Case c;
  for (const Section& section : sections) {
    bool single = kSingleKinds.count(section.kind) > 0;
    if (!single && !kPathKinds.count(section.kind))
      throw CaseError(atLine(section.line, "unknown section '" + section.kind + "'"));
    if (single == !section.arg.empty())
      throw CaseError(atLine(section.line, "'" + section.kind + (single ? "' takes no argument" : "' needs a path")));
    if (single && !c.single.emplace(section.kind, &section).second)
      throw CaseError(atLine(section.line, "second '" + section.kind + "' section"));
    if (section.kind == "file") c.files.push_back(&section);
    if (section.kind == "expect-file") c.expectFiles.push_back(&section);
    if (section.kind == "no-file") c.noFiles.push_back(&section);
    if (section.kind == "limit") c.limits.push_back(parseLimit(section));
  }
  return c;
}

const Section* find(const Case& c, const std::string& kind) {
  auto it = c.single.find(kind);
  return it == c.single.end() ? nullptr : it->second;
}

std::string contentOf(const Case& c, const std::string& kind) {
  const Section* section = find(c, kind);
  return section ? section->content : "";
}

// ---- the report -----------------------------------------------------------

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) {
      lines.push_back(visible(text.substr(pos)) + "   (no line feed at end)");
      break;
    }
    lines.push_back(visible(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  return lines;
}

// A window of the text around the line where the difference starts.
std::string showLines(const std::string& title, const std::string& text, int diffLine) {
  std::string out = "  " + title + ":\n";
  std::vector<std::string> lines = splitLines(text);
  if (lines.empty()) return out + "    (empty)\n";
  int first = std::max(0, diffLine - 5);
  int last = std::min(static_cast<int>(lines.size()), diffLine + 20);
  if (first > 0) out += "    ... " + std::to_string(first) + " lines before\n";
  for (int i = first; i < last; ++i)
    out += std::string(i == diffLine ? "  > | " : "    | ") + lines[i] + "\n";
  if (last < static_cast<int>(lines.size()))
    out += "    ... " + std::to_string(lines.size() - last) + " lines after\n";
  return out;
}

// "@N@" in an expected text stands for a run of decimal digits (the
// number of a temporary file, say).
const std::string kAnyNumber = "@N@";

bool matchesWithNumbers(const std::string& expected, const std::string& actual) {
  size_t e = 0, a = 0;
  while (true) {
    size_t hole = expected.find(kAnyNumber, e);
    std::string literal = expected.substr(e, hole == std::string::npos ? std::string::npos : hole - e);
    if (actual.compare(a, literal.size(), literal) != 0) return false;
    a += literal.size();
    if (hole == std::string::npos) return a == actual.size();
    size_t digits = a;
    while (digits < actual.size() && actual[digits] >= '0' && actual[digits] <= '9') ++digits;
    if (digits == a) return false;
    a = digits;
    e = hole + kAnyNumber.size();
  }
}

std::string compareText(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  if (expected.find(kAnyNumber) != std::string::npos && matchesWithNumbers(expected, actual)) return "";
  size_t diff = 0;
  while (diff < expected.size() && diff < actual.size() && expected[diff] == actual[diff]) ++diff;
  int line = static_cast<int>(std::count(expected.begin(), expected.begin() + diff, '\n'));
  size_t lineStart = expected.rfind('\n', diff == 0 ? 0 : diff - 1);
  size_t column = diff == 0 || lineStart == std::string::npos ? diff + 1 : diff - lineStart;
  return what + " differs at line " + std::to_string(line + 1) + ", column " + std::to_string(column) +
         ":\n" + showLines("expected", expected, line) + showLines("actual", actual, line);
}

std::vector<std::string> compareFiles(const Case& c, const Sandbox& box) {
  std::vector<std::string> failures;
  for (const Section* section : c.expectFiles) {
    std::string path = box.work() + "/" + section->arg;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      failures.push_back("expected file " + section->arg + " does not exist\n");
      continue;
    }
    std::string failure = compareText("file " + section->arg, box.substitute(section->content), readFile(path));
    if (!failure.empty()) failures.push_back(failure);
  }
  for (const Section* section : c.noFiles) {
    struct stat info;
    if (lstat((box.work() + "/" + section->arg).c_str(), &info) == 0)
      failures.push_back("file " + section->arg + " exists but must not\n");
  }
  return failures;
}

// The exit code a wrapper gives when it found an error (valgrind's
// --error-exitcode).
const int kWrapperError = 99;

// Under a wrapper the shell's output and environment carry the wrapper's
// traces, and a program that cannot start may not be told apart from one
// that ends with 127, so only what the wrapper reports counts, besides a
// crash, a hang and files left in TEMP.
std::vector<std::string> wrapperFailures(const Sandbox& box, const ProcessResult& run) {
  std::vector<std::string> failures;
  if (run.code == kWrapperError || isCrash(run.signalNumber) || run.timedOut)
    failures.push_back("the wrapper reports (" + describeStatus(run.code, run.signalNumber) + "):\n" +
                       showLines("stderr", run.err, -1));
  std::string leftovers = tempLeftovers(box);
  if (!leftovers.empty()) failures.push_back(leftovers);
  return failures;
}

std::vector<std::string> compareRun(const Case& c, const Sandbox& box, const ProcessResult& run) {
  if (wrapper()) return wrapperFailures(box, run);
  std::vector<std::string> failures;
  if (run.timedOut)
    failures.push_back("killed: still running after " + std::to_string(timeoutMs() / 1000) + " s\n");
  if (run.outputHeld)
    failures.push_back("the shell ended but a process it started kept its output open\n");
  for (const char* stream : {"stdout", "stderr"}) {
    std::string failure = compareText(stream, box.substitute(contentOf(c, stream)), stream[3] == 'o' ? run.out : run.err);
    if (!failure.empty()) failures.push_back(failure);
  }
  std::string exit = exitFailure(find(c, "exit"), run.code, run.signalNumber, run.timedOut);
  if (!exit.empty()) failures.push_back(exit);
  std::vector<std::string> files = compareFiles(c, box);
  failures.insert(failures.end(), files.begin(), files.end());
  std::string leftovers = tempLeftovers(box);
  if (!leftovers.empty()) failures.push_back(leftovers);
  return failures;
}

// "" when the setup ran, "skip" when it ended with SetupSkips, else what
// failed.
std::string setupFailure(const Case& c, const Sandbox& box, const std::vector<std::string>& env) {
  const Section* setup = find(c, "setup");
  if (!setup) return "";
  ProcessResult run = runProcess({"/bin/sh", "-c", box.substituteForSetup(setup->content)}, env, box.work(), "");
  if (run.code == 0 && !run.timedOut) return "";
  if (run.code == SetupSkips && !run.timedOut) return "skip";
  return "setup failed (" + describeStatus(run.code, run.signalNumber) + "):\n" + showLines("stdout", run.out, -1) +
         showLines("stderr", run.err, -1);
}

// A `user` section (see userOfCase) and an `argv0` section.
RunAs prepareUser(const Case& c, const Sandbox& box) {
  RunAs user = userOfCase(find(c, "user"), box);
  if (const Section* argv0 = find(c, "argv0"))
    user.argv0 = box.substitute(argv0->content.substr(0, argv0->content.find('\n')));
  return user;
}

// Limits on handles and memory measure the shell alone: a sanitizer's or
// a wrapper's run time, which needs its own, would fail them.
bool limitsTheHost(const Case& c) {
  for (const Limit& limit : c.limits)
    if (limit.resource != RLIMIT_FSIZE) return true;
  return false;
}

int runInSandbox(const Case& c, Sandbox& box, const std::string& casePath) {
  if (limitsTheHost(c) && (wrapper() || std::getenv("ZYXSH_CASE_SANITIZED") != nullptr)) {
    std::cout << "SKIP " << casePath << ": its limits are for the shell alone, not for a sanitizer or wrapper\n";
    box.remove();
    return SkippedCase;
  }
  for (const Section* file : c.files) box.writeFixture(*file);
  std::string setup = setupFailure(c, box, box.environment(find(c, "env"), {}, true));
  if (setup == "skip") {
    std::cout << "SKIP " << casePath << ": the setup cannot be made here\n";
    box.remove();
    return SkippedCase;
  }
  if (!setup.empty()) return failCase(casePath, {setup}, &box);
  RunAs user = prepareUser(c, box);
  std::vector<std::string> env = box.environment(find(c, "env"));
  std::vector<std::string> argv = wrapped(box.arguments(find(c, "args")));
  TargetHost::current().launch(argv, env);
  ProcessResult run = runProcess(argv, env, box.work(), box.substitute(contentOf(c, "stdin")), c.limits, user);
  std::vector<std::string> failures = compareRun(c, box, run);
  if (failures.empty()) {
    box.remove();
    return 0;
  }
  failures.insert(failures.begin(), "command: " + quoteWords(argv) + "\n");
  return failCase(casePath, failures, &box);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: script_runner <zyxsh-binary> <case-file>\n";
    return 2;
  }
  return runCaseFile(argv[1], argv[2], [&](const std::vector<Section>& sections, Sandbox& box) {
    return runInSandbox(classify(sections), box, argv[2]);
  });
}
