#include "shell/run/command.h"

#include <gtest/gtest.h>

#include "shell/plan/aliases.h"
#include "shell/plan/statement.h"
#include "shell/run/meaning.h"

#include "tests/unit/platform/fixtures.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

struct AliasCase {
  const char* replacement;
  const char* args;
  const char* expanded;
};

class ExpandAliasTest : public ::testing::TestWithParam<AliasCase> {};

TEST_P(ExpandAliasTest, ReplacesEscapes) {
  const AliasCase& c = GetParam();
  Vector argv;
  argv.append(new String("x"));
  argv.splitWords(c.args);
  String dst("<");
  expandAlias(dst, c.args, argv, c.replacement);
  EXPECT_STREQ(dst.text(), (std::string("<") + c.expanded).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, ExpandAliasTest,
    ::testing::Values(
        AliasCase{"list", "-l", "list -l"},
        AliasCase{"list", "", "list "},
        AliasCase{"echo [$1] [$2]", "a", "echo [a] []"},
        AliasCase{"e $2*", "a b c d", "e b c d"},
        AliasCase{"e $0:$1*", "a b", "e x:a b"},
        AliasCase{"e $9*", "a b", "e "},
        AliasCase{"e $12", "a", "e "},
        // A number past every long names no argument either.
        AliasCase{"e $9999999999999999999*.", "a b", "e ."},
        AliasCase{"e [$99999999999999999999]", "a", "e []"},
        AliasCase{"e $*!", "a  \"b c\"", "e a  \"b c\"!"},
        AliasCase{"$$ $x $", "a", "$ $x $"},
        AliasCase{"a$Tb$tc", "", "a ;b ;c"},
        AliasCase{"$B$b$G$g$L$l", "", "||>><<"},
        AliasCase{"$Q$q$P$p", "", "``%%"},
        AliasCase{"move /-Y $@", "-f a/b c/", "move /-Y /f a\\b c\\."},
        AliasCase{"$1$1", "ab", "abab"}));

struct ConvertCase {
  const char* args;
  const char* converted;
};

class ConvertArgumentsTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertArgumentsTest, MakesDosStyleArguments) {
  String dst;
  convertArguments(dst, GetParam().args);
  EXPECT_STREQ(dst.text(), GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ConvertArgumentsTest,
    ::testing::Values(
        ConvertCase{"-y a/b c\\", "/y a\\b c\\."},
        ConvertCase{"a-b --x", "a-b /-x"},
        ConvertCase{"x/ y\t-z", "x\\. y\t/z"},
        ConvertCase{"a\\b\\ c", "a\\b\\. c"},
        ConvertCase{"/", "\\."},
        ConvertCase{"", ""},
        // 0x95 0x5C is one character: its trail byte is no backslash.
        ConvertCase{"\x95\\ x", "\x95\\ x"},
        ConvertCase{"\x95\\/", "\x95\\\\."}));

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearProbeLog();
    original = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(original), 0);
    free(original);
  }
  TempDir work;
  char* original = nullptr;
  // Runs a line as runCommand gets a pipeline (without the alias step).
  int run(const char* line) {
    Pipeline pipeline;
    cutPipeline(String(line), pipeline);
    return runCommand(shell, pipeline);
  }
  SavedVariables saved{{"PATH", "COMSPEC"}};
  LinesShell shell;
};

TEST_F(DispatchTest, SuffixFoundInTheCurrentDirectory) {
  ScopedEntry suffix(suffixTable, "txt", "edit");
  work.write("readme.txt", "x");
  String dst;
  EXPECT_EQ(suffixCommand(dst, "-n", "readme.txt", ""), SuffixRewrite::Written);
  EXPECT_STREQ(dst.text(), "edit .\\readme.txt -n");
}

TEST_F(DispatchTest, SuffixNotFoundKeepsTheWord) {
  ScopedEntry suffix(suffixTable, "txt", "edit");
  unsetenv("PATH");
  String dst;
  EXPECT_EQ(suffixCommand(dst, "", "missing.txt", "pre "), SuffixRewrite::Written);
  EXPECT_STREQ(dst.text(), "pre edit missing.txt ");
}

TEST_F(DispatchTest, SuffixOnPathWithBlankIsQuoted) {
  ScopedEntry suffix(suffixTable, "pl", "perl");
  mkdir(work.file("my bin").c_str(), 0755);
  work.write("my bin/run.pl", "x");
  setenv("PATH", (work.file("none") + ":" + work.file("my bin")).c_str(), 1);
  String dst;
  EXPECT_EQ(suffixCommand(dst, "a", "run.pl", ""), SuffixRewrite::Written);
  EXPECT_EQ(std::string(dst.text()), "perl \"" + work.file("my bin") + "\\run.pl\" a");
}

TEST_F(DispatchTest, SuffixKeepsTheLetterCaseTheSearchFound) {
  ScopedEntry suffix(suffixTable, "txt", "cat");
  mkdir(work.file("Sub").c_str(), 0755);
  mkdir(work.file("Bin").c_str(), 0755);
  work.write("Notes.TXT", "x");
  work.write("Sub/Deep.Txt", "x");
  work.write("Bin/Tool.TXT", "x");
  setenv("PATH", work.file("Bin").c_str(), 1);
  const std::pair<const char*, std::string> cases[] = {
      {"Notes.TXT", "cat .\\Notes.TXT "},
      {"notes.txt", "cat .\\Notes.TXT "},
      {"Sub\\DEEP.txt", "cat .\\Sub\\Deep.Txt "},
      {"tool.txt", "cat " + work.file("Bin") + "\\Tool.TXT "},
      {"Missing.TXT", "cat missing.txt "},
  };
  for (const auto& [word, expected] : cases) {
    String dst;
    EXPECT_EQ(suffixCommand(dst, "", word, ""), SuffixRewrite::Written) << word;
    EXPECT_EQ(std::string(dst.text()), expected) << word;
  }
}

TEST_F(DispatchTest, NoSuffixAssociation) {
  ScopedEntry suffix(suffixTable, "txt", "edit");
  String dst("kept");
  for (const char* word : {"readme", "readme.doc", "a.txt\\b", "a.txt/b", "."})
    EXPECT_EQ(suffixCommand(dst, "", word, ""), SuffixRewrite::None) << word;
  EXPECT_STREQ(dst.text(), "kept");
}

TEST_F(DispatchTest, SearchPathTriesCurrentDirectoryThenPath) {
  mkdir(work.file("bin").c_str(), 0755);
  work.write("bin/tool", "x");
  setenv("PATH", work.file("bin").c_str(), 1);
  String found;
  EXPECT_EQ(searchPath(found, "tool"), 0);
  EXPECT_EQ(std::string(found.text()), work.file("bin") + "\\tool");
  work.write("tool", "x");
  EXPECT_EQ(searchPath(found, "tool"), 0);
  EXPECT_STREQ(found.text(), ".\\tool");
  EXPECT_EQ(searchPath(found, "nothing"), -1);
}

// A directory of PATH in double quotes is the directory without them, as
// the prompt's colours and completion read it.
TEST_F(DispatchTest, SearchPathReadsAQuotedDirectory) {
  mkdir(work.file("my bin").c_str(), 0755);
  work.write("my bin/tool", "x");
  setenv("PATH", ("\"" + work.file("my bin") + "\";" + work.file("none")).c_str(), 1);
  String found;
  EXPECT_EQ(searchPath(found, "tool"), 0);
  EXPECT_EQ(std::string(found.text()), work.file("my bin") + "\\tool");
}

TEST_F(DispatchTest, BuiltinsAnswerToEveryCaseAndTheUnderscoredName) {
  ScopedEntry alias(aliasTable, "testprobe", "print aliased");
  EXPECT_EQ(run("TESTPROBE a"), 0);
  EXPECT_EQ(run("__TestProbe__ b"), 0);
  EXPECT_EQ(run("Exit"), -1);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"a", "b"}));
}

// The table is searched by halves among the names of a first byte: every
// name is found under itself and between underscores, from the first and
// last of the table to names that share a first byte or begin another
// (the lists handed in check their order at compile time); nothing else is.
TEST_F(DispatchTest, EveryBuiltinIsFoundByItsNameAndTheUnderscoredName) {
  for (const char* name : {"alias", "bg", "bindkey", "cd", "dirs", "else", "endif", "eval", "exit", "if",
                           "list", "ls", "popd", "print", "printerr", "pushd", "pwd", "set", "shift",
                           "source", "sub", "suffix", "unalias", "unoption", "unsuffix", "xptest",
                           "testprobe", "teststop"}) {
    const BuiltinCommand* command = findBuiltin(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_STREQ(command->name, name);
    EXPECT_EQ(findBuiltin((std::string("__") + name + "__").c_str()), command) << name;
  }
  for (const char* key : {"", "__", "____", "prin", "printe", "printerrx", "__print", "print__",
                          "___print___", "_print_", "zzz", "a", "Print", "\xff"})
    EXPECT_EQ(findBuiltin(key), nullptr) << key;
}

// What a list handed in must be: lower case, each name after the one
// before it, byte by byte, a name before the longer names it begins.
namespace order {
constexpr BuiltinCommand sorted[] = {{"print", nullptr}, {"printerr", nullptr}, {"pwd", nullptr}};
constexpr BuiltinCommand prefixAfter[] = {{"printerr", nullptr}, {"print", nullptr}};
constexpr BuiltinCommand twice[] = {{"cd", nullptr}, {"cd", nullptr}};
constexpr BuiltinCommand upper[] = {{"alias", nullptr}, {"Bg", nullptr}};
constexpr BuiltinCommand highByte[] = {{"z", nullptr}, {"\xe9", nullptr}};
static_assert(inNameOrder(sorted), "sorted");
static_assert(!inNameOrder(prefixAfter), "a name after a longer one it begins");
static_assert(!inNameOrder(twice), "a name twice");
static_assert(!inNameOrder(upper), "an upper-case letter");
static_assert(inNameOrder(highByte), "bytes compare unsigned, as the search does");
}  // namespace order

// A command word as written is found before the pipeline runs, and only the
// text after it is expanded; a word that comes from a variable is cut after
// the expansion. Both must give a built-in the same arguments.
TEST_F(DispatchTest, AKnownWordGivesTheArgumentsAWordFromAVariableGives) {
  ScopedEntry value(optionTable, "v", "vv  w");
  ScopedEntry empty(optionTable, "none", "");
  ScopedEntry command(optionTable, "cmd", "testprobe");
  const char* const argumentTexts[] = {
      "a $v b", "\"$v\" %v%", "x\"$v y\" z", "$v", "  $v  ", "$none", "$none x",
      "a > out.txt $v", "\"open $v", "%v%%v%", "a\t$v", "$$v %%v", "~ .. ... x",
      "$v <in.txt", "\"$v\"$v",
  };
  for (const char* text : argumentTexts) {
    probeLog().clear();
    dispatchPipeline(shell, String((std::string("testprobe ") + text).c_str()));
    dispatchPipeline(shell, String((std::string("$cmd ") + text).c_str()));
    ASSERT_EQ(probeLog().size(), 2u) << text;
    EXPECT_EQ(probeLog()[0], probeLog()[1]) << text;
  }
}

TEST_F(DispatchTest, BuiltinGetsItsArgumentsWithoutRedirections) {
  EXPECT_EQ(run("testprobe a > out.txt b 2>&1"), 0);
  EXPECT_EQ(probeLog(), std::vector<std::string>{"a  b "});
  EXPECT_EQ(work.read("out.txt"), "");
}

TEST_F(DispatchTest, ExternalProgramSetsExitStatus) {
  unsetenv("COMSPEC");
  EXPECT_EQ(run("sh -c \"exit 3\""), 0);
  EXPECT_EQ(shell.exitStatus, 3);
  run("true");
  EXPECT_EQ(shell.exitStatus, 0);
}

struct RefusalCase {
  const char* line;
  int status;  // the exit status after it: 5 is the one before
};

// "1>" on a command that writes into a pipe: the message, nothing of the
// pipeline runs, and the status is a program line's failure (a built-in
// leaves it). ">" there and "1>" on the last stage are no question.
TEST_F(DispatchTest, OneRedirectionBesideAPipeRefusesTheWholePipeline) {
  unsetenv("COMSPEC");
  const RefusalCase refused[] = {
      {"testprobe a 1>x.txt | cat > ran.txt", 5},
      {"testprobe a 1>&2 | cat > ran.txt", 5},
      {"echo a 1>x.txt | cat > ran.txt", 1},
      {"echo a 1>>x.txt | cat > ran.txt", 1},
      {"echo a 1>&2 | cat > ran.txt", 1},
      {"echo abc1>x.txt | cat > ran.txt", 1},
      {"testprobe a | cat 1>x.txt | cat > ran.txt", 1},
      {"echo a | cat | cat 1>x.txt | cat > ran.txt", 1},
  };
  for (const RefusalCase& c : refused) {
    shell.exitStatus = 5;
    clearProbeLog();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ambigous redirect.\n") << c.line;
    EXPECT_TRUE(probeLog().empty()) << c.line;
    EXPECT_EQ(shell.exitStatus, c.status) << c.line;
    EXPECT_EQ(access("x.txt", F_OK), -1) << c.line;
    EXPECT_EQ(access("ran.txt", F_OK), -1) << c.line;
  }
  for (const char* line : {"echo a > x.txt | cat > ran.txt", "testprobe a > x.txt | cat > ran.txt"}) {
    EXPECT_EQ(run(line), 0) << line;
    EXPECT_EQ(work.read("ran.txt"), "") << line;
    EXPECT_EQ(access("x.txt", F_OK), 0) << line;
  }
  run("echo a | cat 1>x.txt");
  EXPECT_EQ(work.read("x.txt"), "a\n");
}

}  // namespace
