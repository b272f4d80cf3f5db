/*
 * Runs command lines as pipelines of real programs on a POSIX host and compares their output,
 * error text, status and the files they leave. Most tests go through ProgramsTest::run, which
 * fills in the work directory, captures the three standard handles, calls runPipelineLine and then
 * reads the captures back. The member start chooses between the interpreter and a direct start,
 * and a test must set it before calling run. The last two tests need no fixture and check the
 * refusal of a redirection beside a pipe and an empty word list.
 */
#include "base/programs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/handles.h"
#include "tests/unit/base/stream_fixtures.h"
#include "tests/common/stage_line.h"

namespace {

// Replaces every "@" in a template by the work directory.
std::string fill(const std::string& text, const std::string& work) {
  std::string out;
  for (char c : text) {
    if (c == '@') {
      out += work;
    } else {
      out += c;
    }
  }
  return out;
}

// A directory that cannot be opened counts as not empty, so a check for leftovers fails if the
// directory itself is gone. "." and ".." are skipped because readdir reports them too.
bool directoryEmpty(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  int entries = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") ++entries;
  }
  closedir(dir);
  return entries == 0;
}

struct RunCase {
  const char* line;  // "@" stands for the work directory
  const char* out;
  const char* err;
  int result;
};

struct Outcome {
  int result;
  std::string out;
  std::string err;
};

// Runs lines with TEMP in a private directory, standard input from a file,
// and standard output and error captured; checks that the process's own
// standard handles and TEMP are as before after every run.
class ProgramsTest : public ::testing::Test {
 protected:
  // TMP and COMSPEC are cleared so that the settings of whoever runs the tests have no say;
  // COMSPEC names the interpreter, as MissingInterpreterIsAFailedStart shows.
  void SetUp() override {
    env.set("TEMP", temp.path().c_str()).set("TMP", nullptr).set("COMSPEC", nullptr);
    work.write("both.sh", "echo out; echo err >&2\n");
    work.write("in.txt", "line one\nline two\n");
  }

  // How the programs start: the tests of "standalone" start them directly.
  ProgramStart start = ProgramStart::Interpreter;

  Outcome run(const std::string& line, const std::string& input = "") {
    work.write(".stdin", input);
    Outcome outcome{};
    {
      HandleCapture in(0, work.file(".stdin"), O_RDONLY);
      // Text still waiting in the stdio buffer must go out before handle 1 is switched, or it
      // would land in the capture file.
      std::fflush(stdout);
      HandleCapture out(1, work.file(".stdout"));
      HandleCapture err(2, work.file(".stderr"));
      // Taken after the captures are in place, so a redirection of the line that is not undone
      // shows up as a different file on handle 0, 1 or 2.
      auto before = standardIdentities();
      outcome.result = runPipelineLine(fill(line, work.path()).c_str(), start);
      // Flushed while the captures still hold, so that messages the line left in the buffers reach
      // the files. The end of the block then closes the captures before the files are read.
      std::fflush(stdout);
      std::fflush(stderr);
      EXPECT_EQ(before, standardIdentities()) << line;
    }
    outcome.out = work.read(".stdout");
    outcome.err = work.read(".stderr");
    EXPECT_TRUE(directoryEmpty(temp.path())) << "TEMP after: " << line;
    return outcome;
  }

  // Runs the case's line and checks its output, errors and result.
  void expect(const RunCase& c) {
    Outcome outcome = run(c.line);
    EXPECT_EQ(c.out, outcome.out) << c.line;
    EXPECT_EQ(c.err, outcome.err) << c.line;
    EXPECT_EQ(c.result, outcome.result) << c.line;
  }

  // Device and inode tell which file stands behind a handle; the handle number alone would look
  // the same after a wrong restore.
  static std::vector<std::pair<dev_t, ino_t>> standardIdentities() {
    return {identityOf(0), identityOf(1), identityOf(2)};
  }

  // Members are destroyed in reverse order, so env goes first, while the directories that its
  // variables name still exist.
  TempDir temp;
  TempDir work;
  ScopedEnv env;
};

TEST_F(ProgramsTest, RunsLinesThroughTheInterpreter) {
  // The result is that of the last stage: "exit 4" in the middle is lost behind cat, while "exit
  // 5" at the end is returned. The rows with an empty stage fit a line that ends there: "|echo a"
  // prints nothing and "echo a||echo b" prints only "a".
  const RunCase cases[] = {
      {"echo a b", "a b\n", "", 0},
      {"/bin/echo a   b", "a b\n", "", 0},
      {"sh -c 'exit 3'", "", "", 3},
      {"echo b a | tr a-z A-Z", "B A\n", "", 0},
      {"printf 'b\\na\\n' | sort | tr a-z A-Z", "A\nB\n", "", 0},
      {"echo a | sh -c 'exit 4' | cat", "", "", 0},
      {"echo a | sh -c 'cat; exit 5'", "a\n", "", 5},
      {"echo \"a>b\" \"c|d\" \"e<f\" \"x2>y\" \"1>z\"", "a>b c|d e<f x2>y 1>z\n", "", 0},
      {"echo a||echo b", "a\n", "", 0},
      {"|echo a", "", "", 0},
      {"", "", "", 0},
      {"echo a|", "a\n", "", 0},
      {"cat < @/in.txt", "line one\nline two\n", "", 0},
      {"cat<@/in.txt|sort -r", "line two\nline one\n", "", 0},
      {"sh @/both.sh", "out\n", "err\n", 0},
      {"sh @/both.sh 2>&1", "out\nerr\n", "", 0},
      {"sh @/both.sh 2>&-", "out\n", "", 0},
      {"sh @/both.sh 1>&-", "", "err\n", 0},
      {"sh @/both.sh 1>&2", "", "out\nerr\n", 0},
      {"sh @/both.sh 2>&1 | tr a-z A-Z", "OUT\nERR\n", "", 0},
      {"sh @/both.sh | tr a-z A-Z", "OUT\n", "err\n", 0},
      {"   ", "", "", 0},
  };
  for (const RunCase& c : cases) expect(c);
}

struct FileCase {
  const char* before;  // the content of "f" before the run, null for none
  const char* line;
  const char* out;
  const char* err;
  const char* after;  // the content of "f" afterwards
};

TEST_F(ProgramsTest, RedirectsIntoFiles) {
  // Redirections act from left to right. "> f 2>&1" puts both outputs into the file, while "2>&1 >
  // f" sends errors to the old output and only "out" to the file. A digit right before ">" is a
  // handle even at the end of a word: "echo 12>f" prints "1" and leaves the file empty, since
  // handle 2 got no text. With two targets for one handle the later one receives the text.
  const FileCase cases[] = {
      {"old old old\n", "echo new > @/f", "", "", "new\n"},
      {nullptr, "echo new >@/f", "", "", "new\n"},
      {"one\n", "echo two >> @/f", "", "", "one\ntwo\n"},
      {"one\n", "echo two 1> @/f", "", "", "two\n"},
      {"one\n", "echo two 1>> @/f", "", "", "one\ntwo\n"},
      {nullptr, "echo abc1>@/f", "", "", "abc\n"},
      {nullptr, "echo 12>@/f", "1\n", "", ""},
      {nullptr, "sh @/both.sh 2> @/f", "out\n", "", "err\n"},
      {"x\n", "sh @/both.sh 2>> @/f", "out\n", "", "x\nerr\n"},
      {nullptr, "sh @/both.sh > @/f 2>&1", "", "", "out\nerr\n"},
      {nullptr, "sh @/both.sh 2>&1 > @/f", "err\n", "", "out\n"},
      {nullptr, "sh @/both.sh 1>&2 2> @/f", "", "out\n", "err\n"},
      {nullptr, "sh @/both.sh 2>&1 > @/f | tr a-z A-Z", "ERR\n", "", "out\n"},
      {nullptr, "> @/f", "", "", ""},
      {"kept\n", "echo \"> @/f\"", "> @/f\n", "", "kept\n"},
      {nullptr, "echo a > @/g > @/f", "", "", "a\n"},
      {nullptr, "cat < @/in.txt > @/f", "", "", "line one\nline two\n"},
      {nullptr, "echo x | cat > @/f", "", "", "x\n"},
  };
  for (const FileCase& c : cases) {
    // Removes what the row before left, so that a null "before" really means no file.
    std::remove(work.file("f").c_str());
    if (c.before) work.write("f", c.before);
    Outcome outcome = run(c.line);
    // The expected output is filled too, because the row with the quoted "> @/f" prints the work
    // directory's path.
    EXPECT_EQ(fill(c.out, work.path()), outcome.out) << c.line;
    EXPECT_EQ(c.err, outcome.err) << c.line;
    EXPECT_EQ(0, outcome.result) << c.line;
    EXPECT_EQ(c.after, work.read("f")) << c.line;
  }
}

// NUL in any letter case and in any directory, there or not, and "&-":
// the output is thrown away and no file of that name is made.
TEST_F(ProgramsTest, OutputToTheNullDeviceIsThrownAway) {
  const RunCase cases[] = {
      {"echo a > nul", "", "", 0},
      {"echo a >> NUL", "", "", 0},
      {"echo a > @/missing/Nul", "", "", 0},
      {"echo a > @/x:nul", "", "", 0},
      {"echo a 1>&-", "", "", 0},
      {"sh @/both.sh 2> @/x:nUL", "out\n", "", 0},
      {"sh @/both.sh 2>&-", "out\n", "", 0},
      {"sh @/both.sh 2>> nul | cat", "out\n", "", 0},
  };
  for (const RunCase& c : cases) expect(c);
  // A colon is an ordinary character in a POSIX file name, so a file called "x:nul" could really
  // have been made; access giving -1 shows it was not.
  EXPECT_EQ(access(work.file("x:nul").c_str(), F_OK), -1);
  EXPECT_EQ(access(work.file("x:nUL").c_str(), F_OK), -1);
}

TEST_F(ProgramsTest, TargetsTakeQuotesVariablesAndSlashes) {
  // A variable that is set is replaced by its value; one that is not stays as written, so the last
  // line creates a file whose name is literally "%ZYXNOSUCH%".
  env.set("ZYXWORK", work.path().c_str()).set("ZYXNOSUCH", nullptr);
  run("echo q > \"@/a b.txt\"");
  EXPECT_EQ("q\n", work.read("a b.txt"));
  run("echo v > %ZYXWORK%/v.txt");
  EXPECT_EQ("v\n", work.read("v.txt"));
  run("echo u > @/%ZYXNOSUCH%");
  EXPECT_EQ("u\n", work.read("%ZYXNOSUCH%"));
}

// The messages name the file as written, separators and all.
TEST_F(ProgramsTest, UnopenableOutputIsReportedAndTheCommandStillRuns) {
  std::string name = work.file("missing/x.txt");
  // One failed open gives two lines, and both come before the command's own error output, as the
  // second half of the test shows.
  std::string messages = name + ": can't open temporary file.\n" + name + ": can't open.\n";
  Outcome outcome = run("echo still > @/missing/x.txt");
  EXPECT_EQ("still\n", outcome.out);
  EXPECT_EQ(messages, outcome.err);
  EXPECT_EQ(0, outcome.result);

  outcome = run("sh @/both.sh 2> @/missing/x.txt");
  EXPECT_EQ("out\n", outcome.out);
  EXPECT_EQ(messages + "err\n", outcome.err);
}

// Without its input the program would read the shell's own: it does not
// run, and its status is 1. The redirections after the input are not made.
TEST_F(ProgramsTest, UnopenableInputKeepsTheProgramFromRunning) {
  std::string name = work.file("nofile");
  std::string messages = name + ": can't open temporary file.\n" + name + ": can't open.\n";
  // The standard input holds text on purpose: had cat run without its redirection, "from stdin"
  // would appear in the output.
  Outcome outcome = run("cat < @/nofile", "from stdin\n");
  EXPECT_EQ("", outcome.out);
  EXPECT_EQ(messages, outcome.err);
  EXPECT_EQ(1, outcome.result);
  std::remove(work.file("f").c_str());
  outcome = run("cat < @/nofile > @/f | tr a-z A-Z", "from stdin\n");
  EXPECT_EQ("", outcome.out);
  // The failed stage is not the last one. tr still runs, reads an empty input and ends with 0, and
  // that is the result of the line.
  EXPECT_EQ(0, outcome.result);
  EXPECT_EQ(-1, fileSize(work.file("f")));
}

TEST_F(ProgramsTest, FirstStageReadsTheGivenHandle) {
  work.write("input", "abc\n");
  // The stages are built by hand and passed to runPipeline with an open handle, so neither line
  // cutting nor a "<" redirection takes part; tr must read from that handle.
  std::vector<Stage> stages(2);
  stages[0].command = "tr a-z A-Z";
  stages[1].command = "cat";
  int input = ::openFile(work.file("input").c_str(), "r");
  ASSERT_GE(input, 0);
  std::fflush(stdout);
  {
    HandleCapture out(1, work.file(".stdout"));
    EXPECT_EQ(0, runPipeline(stages, ProgramStart::Interpreter, input));
    std::fflush(stdout);
  }
  EXPECT_EQ("ABC\n", work.read(".stdout"));
  EXPECT_EQ("abc\n", work.read("input"));
  EXPECT_TRUE(directoryEmpty(temp.path()));
}

// The stages are joined by host pipes: nothing is written to TEMP, and a
// TEMP that cannot take a file changes nothing.
TEST_F(ProgramsTest, PipelineNeedsNoTemporaryFile) {
  // Replaces the TEMP of SetUp by a directory that does not exist. run still looks into the
  // private one, which must stay empty as well.
  env.set("TEMP", work.file("missing").c_str());
  Outcome outcome = run("echo a | tr a-z A-Z", "from stdin\n");
  EXPECT_EQ("A\n", outcome.out);
  EXPECT_EQ("", outcome.err);
}

TEST_F(ProgramsTest, FailedStartIsReportedByLength) {
  start = ProgramStart::Direct;
  std::string shortLine = "zyx-no-such-program";
  // The name has 19 characters, so 19 + 1 blank + 90 times "x" makes 110. That length still gets
  // the short message; one more character, 111, brings the one that mentions the length.
  std::string at110 = shortLine + " " + std::string(110 - shortLine.size() - 1, 'x');
  ASSERT_EQ(110u, at110.size());
  struct {
    std::string line;
    const char* message;
  } cases[] = {
      {shortLine, "Bad command or file name.\n"},
      {at110, "Bad command or file name.\n"},
      {at110 + "x", "Too long command line, or bad command or file name.\n"},
  };
  for (const auto& c : cases) {
    Outcome outcome = run(c.line);
    EXPECT_EQ(NotStarted, outcome.result) << c.line;
    EXPECT_EQ(c.message, outcome.err) << c.line;
    EXPECT_EQ("", outcome.out);
  }
}

TEST_F(ProgramsTest, FailedStartStopsThePipeline) {
  start = ProgramStart::Direct;
  std::remove(work.file("f").c_str());
  // The stages start from left to right, and the first failure ends the starting: tee never runs,
  // so "f" does not exist and fileSize gives -1.
  Outcome outcome = run("echo a | zyx-no-such-program | tee @/f");
  EXPECT_EQ(NotStarted, outcome.result);
  EXPECT_EQ("Bad command or file name.\n", outcome.err);
  EXPECT_EQ(-1, fileSize(work.file("f")));
  // The stage before it, started already, finds its pipe closed and ends.
  outcome = run("yes | zyx-no-such-program");
  EXPECT_EQ(NotStarted, outcome.result);
  EXPECT_EQ("Bad command or file name.\n", outcome.err);
}

TEST_F(ProgramsTest, MissingInterpreterIsAFailedStart) {
  // Even a plain echo fails here, because what cannot be started is the interpreter, not the
  // command in the line.
  env.set("COMSPEC", work.file("no-such-interpreter").c_str());
  Outcome outcome = run("echo a");
  EXPECT_EQ(NotStarted, outcome.result);
  EXPECT_EQ("Bad command or file name.\n", outcome.err);
}

TEST_F(ProgramsTest, MissingProgramUnderTheInterpreterGivesItsStatus) {
  Outcome outcome = run("zyx-no-such-program");
  // The interpreter itself did start, so this is not NotStarted but the 127 that a POSIX shell
  // returns for an unknown command. The wording of its message differs between shells, so only the
  // program's name is looked for.
  EXPECT_EQ(127, outcome.result);
  EXPECT_NE(std::string::npos, outcome.err.find("zyx-no-such-program"));
}

TEST_F(ProgramsTest, StandaloneStartsWordsWithTheirQuotes) {
  start = ProgramStart::Direct;
  Outcome outcome = run("printf [%s] \"a b\" c > @/f");
  EXPECT_EQ("", outcome.out);
  // A direct start keeps "a b" together as one word but leaves the quotes in it. printf repeats
  // its format for each argument, so the brackets show where the words were cut.
  EXPECT_EQ("[\"a b\"][c]", work.read("f"));
  outcome = run("/bin/echo x | tr x y");
  EXPECT_EQ("y\n", outcome.out);
  EXPECT_EQ(0, outcome.result);
}

TEST_F(ProgramsTest, LargeOutputAndArgumentsPassWhole) {
  // This is far more than a pipe can hold, so the stages must run at the same time: waiting for
  // head to end before starting wc would block forever.
  Outcome outcome = run("head -c 100000000 /dev/zero | wc -c");
  EXPECT_EQ("100000000\n", outcome.out);
  std::string word(100000, 'w');
  outcome = run("echo " + word + " | wc -c");
  // 100000 letters and the newline of echo.
  EXPECT_EQ("100001\n", outcome.out);
  start = ProgramStart::Direct;
  outcome = run("/bin/echo " + word + " | wc -c");
  EXPECT_EQ("100001\n", outcome.out);
}

// A stage whose output goes into the pipe may not name "1>"; the last
// stage, ">" and "2>" may.
TEST(PipelineRefused, OneRedirectionBeforeAPipe) {
  // The flag tells whether the line is refused. In "a abc1>>x | b" the "1" that ends a word counts
  // as a handle, so it is refused like "1>"; inside quotes, as in "1>x", it is plain text.
  const std::pair<const char*, bool> cases[] = {
      {"a 1>x | b", true},     {"a | b 1>&2 | c", true}, {"a abc1>>x | b", true},
      {"a | b 1>x", false},    {"a > x | b", false},     {"a 2>x | b", false},
      {"a 2>&1 | b", false},   {"a 1>x", false},         {"a \"1>x\" | b", false},
  };
  for (const auto& c : cases) {
    std::vector<Stage> stages;
    cutStages(c.first, stages);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(c.second, pipelineRefused(stages)) << c.first;
    // A refusal also writes its message to standard error, and an accepted line must write nothing
    // there.
    EXPECT_EQ(c.second ? "ambigous redirect.\n" : "", ::testing::internal::GetCapturedStderr()) << c.first;
  }
}

TEST(SpawnWords, EmptyWordListStartsNothing) {
  Vector words;
  // With no word there is no program to name, and the negative result sets this apart from an exit
  // status.
  EXPECT_LT(spawnWords(words), 0);
}

}  // namespace
