/*
 * Checks how completion gathers and orders its candidates, with real directories, environment
 * variables and tables in place of an editor line. Most tests pass a word to one of the listing
 * functions, which appends to a Vector, and compare the resulting full texts with a table of
 * cases. Words are looked up relative to the process's current directory, so the fixtures fill
 * temporary directories and enter one before anything is listed. The environment, the folder table
 * and the alias table are shared with other tests in the process, so entries put in for a test
 * must come out again.
 */
#include "editor/completion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "platform/host.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

using Texts = std::vector<std::string>;

// A word and the candidates it should give.
struct WordCase {
  const char* word;
  Texts expected;
};

// The `full` texts of the candidates, in their order.
Texts fullTexts(const Vector& candidates) {
  // The texts are copied into std::string, so the result stays valid after the Vector, often a
  // local of the caller, is gone. The order is left alone, which lets a test check the order a
  // listing function produced.
  Texts out;
  for (int i = 0; i < candidates.count(); ++i)
    out.push_back(static_cast<Candidate*>(candidates.at(i))->full->text());
  return out;
}

// Sorts the caller's own Vector in place, hence the non-const reference.
Texts sortedFullTexts(Vector& candidates) {
  candidates.sort();
  return fullTexts(candidates);
}

// Makes a directory current until destroyed.
class InDirectory {
 public:
  // The old directory must be read before the change, or the destructor would have nowhere to
  // return to. A constructor gives no result, so a failed change shows only in `entered`, which
  // the user has to check.
  explicit InDirectory(const std::string& path) {
    host::currentDirectory(before);
    entered = host::changeDirectory(path.c_str()) == 0;
  }
  ~InDirectory() { host::changeDirectory(before.c_str()); }
  bool entered = false;

 private:
  std::string before;
};

// ---- Names and prefixes -------------------------------------------------------

TEST(CommonPrefixLength, CountsWholeCharactersIgnoringAsciiCase) {
  // Lengths are in bytes, not characters: one shared double-byte character counts 2. README.TXT
  // and readme.doc share "readme.", which gives 7.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"readme.txt", "report.doc", 2},
      {"README.TXT", "readme.doc", 7},
      {"same", "same", 4},
      {"abc", "", 0},
      {"", "abc", 0},
      {"ab", "abc", 2},
      // Two double-byte characters that share the lead byte differ as wholes.
      {"\x82\xa0\x82\xa2", "\x82\xa0\x82\xa4", 2},
      {"a\x82\xa0", "a\x82\xa1", 1},
      // Trail bytes are not letters: 0x61 and 0x41 after a lead byte differ.
      {"\x83\x61", "\x83\x41", 0},
      // A trail byte equal to a backslash is still part of its character.
      {"\x95\x5c" "a", "\x95\x5c" "b", 2},
      // A lead byte against a one-byte character, either way round.
      {"\x82\xa0", "x", 0},
      {"x", "\x82\xa0", 0},
      {"A\x82", "a\x82\xa0", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(commonPrefixLength(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(CompletionNames, DirectoryWhenTheNameEndsWithASeparator) {
  struct Case {
    const char* name;
    int expected;
  };
  // Only the end of the name counts, so "a\b" is no directory although it holds a separator. The
  // colon of a bare drive counts as an ending too.
  const Case cases[] = {
      {"sub\\", 1}, {"a/sub/", 1}, {"c:", 1},  {"sub", 0},
      {"", 0},      {"a\\b", 0},   {"\\", 1},
      // The trail byte 0x5C of a double-byte character is no separator.
      {"\x95\x5c", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(isDirectoryName(c.name), c.expected) << c.name;
}

TEST(CandidateOrder, FilesIgnoreCaseVariablesDoNot) {
  // The string class given to the Candidate decides the comparison: NoCaseString ignores letter
  // case, String does not.
  Vector files;
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA"})
    files.append(new Candidate(new NoCaseString(name)));
  files.sort();
  // Alpha and ALPHA compare equal and may come out either way round, so the test looks only at
  // index 2, where beta stands in both cases.
  EXPECT_EQ(fullTexts(files)[2], "beta");
  // Sorting has put the two equal names side by side; one of them goes, and 4 names become 3.
  files.unique();
  EXPECT_EQ(files.count(), 3);

  Vector variables;
  for (const char* name : {"%b%", "%B%", "%a%"}) variables.append(new Candidate(new String(name)));
  // With case counted, "B" (0x42) sorts before "a" (0x61), so %B% comes first.
  EXPECT_EQ(sortedFullTexts(variables), (Texts{"%B%", "%a%", "%b%"}));
}

// ---- File candidates ----------------------------------------------------------

// A current directory holding a few files, restored afterwards.
class FileCandidates : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each odd name stands for a rule: a blank, a leading dot, double-byte characters, a control
    // byte and a double quote must all come through listing unchanged.
    for (const char* name : {"readme.txt", "report.doc", "my file.txt", ".hidden",
                             "\x82\xa0\x82\xa2.txt", "ctl\x01name", "q\"uote"})
      dir.write(name, "");
    mkdir(dir.file("Sub").c_str(), 0755);
    dir.write("Sub/inner.txt", "");
    current = std::make_unique<InDirectory>(dir.path());
    // Without this stop, relative words would list whatever directory the process happens to be
    // in. A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(current->entered);
  }

  // Sorted here, so that the expected lists do not depend on the order in which the directory is
  // read.
  Texts files(const char* word) {
    Vector candidates;
    const int added = listFileCandidates(String(word), candidates);
    EXPECT_EQ(added, candidates.count()) << word;
    return sortedFullTexts(candidates);
  }

  TempDir dir;
  // Declared after `dir` and so destroyed before it: the process has left the directory by the
  // time `dir` is destroyed.
  std::unique_ptr<InDirectory> current;
};

TEST_F(FileCandidates, NamesTheWordBegins) {
  // Quotes in the word are dropped before matching: "my f"i looks for names beginning with my fi.
  // The directory part comes back as typed, even with a doubled separator, while the name takes
  // its spelling from the directory entry, so Sub//I gives Sub//inner.txt.
  const WordCase cases[] = {
      {"re", {"readme.txt", "report.doc"}},
      {"RE", {"readme.txt", "report.doc"}},
      {"rea", {"readme.txt"}},
      {"s", {"Sub\\"}},
      {"Sub\\", {"Sub\\inner.txt"}},
      {"Sub/i", {"Sub/inner.txt"}},
      {"Sub//I", {"Sub//inner.txt"}},
      {"\"my", {"my file.txt"}},
      {"\"my f\"i", {"my file.txt"}},
      {".h", {".hidden"}},
      {"\x82\xa0", {"\x82\xa0\x82\xa2.txt"}},
      {"ctl", {"ctl\x01name"}},
      {"q", {"q\"uote"}},
      {"*.txt", {"my file.txt", "readme.txt", "\x82\xa0\x82\xa2.txt"}},
      {"r?a*", {"readme.txt"}},
      {"none", {}},
      {"no\\such\\dir\\x", {}},
  };
  for (const WordCase& c : cases) EXPECT_EQ(files(c.word), c.expected) << c.word;
}

TEST_F(FileCandidates, EmptyWordOffersEveryEntryButTheDots) {
  // The order ignores case, which puts Sub after report.doc, and the double-byte name comes last
  // because its lead byte 0x82 lies above ASCII.
  EXPECT_EQ(files(""), (Texts{".hidden", "ctl\x01name", "my file.txt", "q\"uote", "readme.txt",
                              "report.doc", "Sub\\", "\x82\xa0\x82\xa2.txt"}));
}

TEST_F(FileCandidates, DirectorySeparatorFollowsTheUsersStyle) {
  // The separator added after Sub copies the one typed in the word. "C:s" has none to copy and
  // gets a backslash; its colon ends the directory part.
  const std::string host = dir.path();
  EXPECT_EQ(files((host + "/S").c_str()), Texts{host + "/Sub/"});
  EXPECT_EQ(files((dosPath(host) + "\\S").c_str()), Texts{dosPath(host) + "\\Sub\\"});
  EXPECT_EQ(files("C:s"), Texts{"C:Sub\\"});
}

TEST_F(FileCandidates, DisplayLeavesOutTheDirectoryPart) {
  Vector candidates;
  listFileCandidates(String("Sub/i"), candidates);
  ASSERT_EQ(candidates.count(), 1);
  auto* candidate = static_cast<Candidate*>(candidates.at(0));
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(candidate->display, nullptr);
  EXPECT_STREQ(candidate->display->text(), "inner.txt");
  EXPECT_STREQ(candidate->shown().text(), "inner.txt");
}

TEST_F(FileCandidates, HostExecuteMarkTravelsWithTheCandidate) {
  dir.write("prog", "");
  // The name has no extension, so the execute bit is what sets it apart from a data file.
  chmod(dir.file("prog").c_str(), 0755);
  Vector candidates;
  listFileCandidates(String("pro"), candidates);
  ASSERT_EQ(candidates.count(), 1);
  EXPECT_TRUE(static_cast<Candidate*>(candidates.at(0))->executable);
}

TEST_F(FileCandidates, ClosedReferencesListTheDirectoryTheyName) {
  ScopedEnv env;
  env.set("ZYXCDIR", dir.path().c_str());
  // The reference is expanded only to find the directory; the candidate keeps it as typed,
  // including the letter case of %zyxcdir%. In the third case nothing follows the separator, so
  // every entry of Sub fits.
  const WordCase cases[] = {
      {"%ZYXCDIR%\\re", {"%ZYXCDIR%\\readme.txt", "%ZYXCDIR%\\report.doc"}},
      {"%zyxcdir%/s", {"%zyxcdir%/Sub/"}},
      {"${ZYXCDIR}/Sub/", {"${ZYXCDIR}/Sub/inner.txt"}},
      // A reference that names no variable stays as typed and finds nothing.
      {"%ZYXCNONE%\\re", {}},
  };
  for (const WordCase& c : cases) EXPECT_EQ(files(c.word), c.expected) << c.word;
}

TEST(VariableCandidates, OpenReferencesOfferVariableNames) {
  ScopedEnv env;
  // The lists are compared exactly, so the names need a prefix that no other variable in the
  // environment has.
  env.set("ZYXCVAR_ONE", "1").set("ZYXCVAR_TWO", "2").set("ZyxcMixed", "3");
  const WordCase cases[] = {
      {"%ZYXCVAR", {"%ZYXCVAR_ONE%", "%ZYXCVAR_TWO%"}},
      {"%zyxcvar_o", {"%ZYXCVAR_ONE%"}},
      {"x%ZYXCVAR_T", {"x%ZYXCVAR_TWO%"}},
      {"${ZYXCVAR_O", {"${ZYXCVAR_ONE}"}},
      {"$ZYXCVAR_O", {"$ZYXCVAR_ONE"}},
      {"%zyxcmi", {"%ZyxcMixed%"}},  // the name as the environment spells it
      {"%ZYXCNOTHING", {}},
  };
  for (const WordCase& c : cases) {
    Vector candidates;
    const int found = listFileCandidates(String(c.word), candidates);
    EXPECT_EQ(found, candidates.count());
    EXPECT_EQ(sortedFullTexts(candidates), c.expected) << c.word;
    // These candidates carry no separate display text, unlike a file found in a directory.
    for (int i = 0; i < candidates.count(); ++i)
      EXPECT_EQ(static_cast<Candidate*>(candidates.at(i))->display, nullptr);
  }
}

TEST(VariableCandidates, ClosedReferenceIsExpandedInTheWord) {
  ScopedEnv env;
  env.set("ZYXCV", "value").set("ZYXCUNSET", nullptr);
  // `at` is the index of the sign just before the name and `end` the index just past the name. In
  // a%ZYXCV%\b the signs stand at 1 and 7; in a${ZYXCV}b the brace, not the dollar sign, is at 2.
  struct Case {
    int at;
    int end;
    const char* suffix;
    const char* word;
    const char* expanded;
  };
  const Case cases[] = {
      {1, 7, "%", "a%ZYXCV%\\b", "avalue\\b"},
      {2, 8, "}", "a${ZYXCV}b", "avalueb"},
      // A plain "$name" ends at the blank, which stays.
      {1, 7, "", "a$ZYXCV b", "avalue b"},
      {0, 10, "%", "%ZYXCUNSET%x", "%ZYXCUNSET%x"},
  };
  for (const Case& c : cases) {
    Vector candidates;
    String word(c.word);
    // The result is -1 for the unset variable as well, whose word stays unchanged, so -1 does not
    // tell whether the text was replaced.
    EXPECT_EQ(listVariableCandidates(c.at, c.end, c.suffix, word, candidates), -1);
    EXPECT_STREQ(word.text(), c.expanded) << c.word;
    EXPECT_EQ(candidates.count(), 0);
  }
}

TEST(FolderCandidates, TildeOffersFolderNames) {
  putText(folderTable, String("src"), String("C:\\work\\src"));
  putText(folderTable, String("ship"), String("C:\\ship"));
  const WordCase cases[] = {
      {"~s", {"~ship\\", "~src\\"}},
      {"~sr", {"~src\\"}},
      {"\"~sh", {"~ship\\"}},
      {"~S", {}},  // folder names are matched with their letter case
      {"~x", {}},
  };
  for (const WordCase& c : cases) {
    Vector candidates;
    listFileCandidates(String(c.word), candidates);
    EXPECT_EQ(sortedFullTexts(candidates), c.expected) << c.word;
  }
  // The table outlives the test. The checks above are EXPECTs, which do not leave the function, so
  // this is reached even when one fails.
  folderTable.put(String("src"), nullptr);
  folderTable.put(String("ship"), nullptr);
}

// ---- Command candidates -------------------------------------------------------

// A current directory and two PATH directories with programs, data files
// and one program found in both.
class CommandCandidates : public ::testing::Test {
 protected:
  void SetUp() override {
    makeProgram(work, "prog");
    work.write("tool.exe", "");
    work.write("notes.txt", "");
    work.write("go.bat", "");
    mkdir(work.file("Sub").c_str(), 0755);
    for (TempDir* bin : {&first, &second}) makeProgram(*bin, "grep");
    makeProgram(first, "grepdiff");
    first.write("gr.exe", "");
    // Begins with "gr" like the programs but has neither a program extension nor an execute bit,
    // so it must not be offered. The directory graphs must stay out too: directories are offered
    // from the current directory, not from PATH.
    first.write("grammar.txt", "");
    mkdir(first.file("graphs").c_str(), 0755);
    makeProgram(second, "Grin");
    putText(aliasTable, String("grab"), String("print grab"));
    // The same name as a program in `first`, so that an alias and a program have to merge into one
    // candidate.
    putText(aliasTable, String("gr.exe"), String("print alias"));
    env.set("PATH", (first.path() + ";" + second.path()).c_str());
    current = std::make_unique<InDirectory>(work.path());
    ASSERT_TRUE(current->entered);
  }
  void TearDown() override {
    aliasTable.put(String("grab"), nullptr);
    aliasTable.put(String("gr.exe"), nullptr);
  }
  static void makeProgram(const TempDir& dir, const char* name) {
    dir.write(name, "");
    chmod(dir.file(name).c_str(), 0755);
  }
  // Does not sort, unlike files() above: the order and the absence of duplicates are part of what
  // listCommandCandidates is tested for.
  Texts commands(const char* word) {
    Vector candidates;
    const int found = listCommandCandidates(String(word), candidates);
    EXPECT_EQ(found, candidates.count()) << word;
    return fullTexts(candidates);
  }

  TempDir work, first, second;
  ScopedEnv env;
  std::unique_ptr<InDirectory> current;
};

TEST_F(CommandCandidates, ProgramsDirectoriesAndAliasesSortedOnce) {
  // %PA gives nothing although PATH is set: variable names are offered by listFileCandidates, not
  // here.
  const WordCase cases[] = {
      {"gr", {"gr.exe", "grab", "grep", "grepdiff", "Grin"}},
      {"GREP", {"grep", "grepdiff"}},
      {"\"gra", {"grab"}},
      {"p", {"prog"}},
      {"t", {"tool.exe"}},
      {"g", {"go.bat", "gr.exe", "grab", "grep", "grepdiff", "Grin"}},
      {"s", {"Sub\\"}},
      {"n", {}},  // a data file cannot start a line
      {"%PA", {}},
  };
  for (const WordCase& c : cases) EXPECT_EQ(commands(c.word), c.expected) << c.word;
}

// The programs found only in the current directory are marked as its own:
// not a directory, not one PATH or an alias offers too, not one written
// with a path.
TEST_F(CommandCandidates, ProgramsOfTheCurrentDirectoryAreMarked) {
  // grep now lies in the current directory and in both PATH directories, so it is not marked until
  // PATH is removed at the end of the test.
  makeProgram(work, "grep");
  const auto marked = [](const char* word) {
    Vector candidates;
    listCommandCandidates(String(word), candidates);
    Texts out;
    for (int i = 0; i < candidates.count(); ++i) {
      const auto* candidate = static_cast<Candidate*>(candidates.at(i));
      if (candidate->inCurrentDirectory) out.push_back(candidate->full->text());
    }
    return out;
  };
  EXPECT_EQ(marked("g"), Texts{"go.bat"});
  EXPECT_EQ(marked("p"), Texts{"prog"});
  EXPECT_EQ(marked("t"), Texts{"tool.exe"});
  EXPECT_EQ(marked("s"), Texts{});
  EXPECT_EQ(marked("./p"), Texts{});
  env.set("PATH", nullptr);
  EXPECT_EQ(marked("gr"), Texts{"grep"});
}

TEST_F(CommandCandidates, WordWithAPathIsNotLookedUpAlongPath) {
  // Both PATH directories and the aliases have names in "gr", yet "./gr" finds none of them. The
  // separator typed is kept, as for files.
  EXPECT_EQ(commands("./p"), Texts{"./prog"});
  EXPECT_EQ(commands(".\\g"), Texts{".\\go.bat"});
  EXPECT_EQ(commands("./gr"), Texts{});
}

TEST_F(CommandCandidates, OddPathElementsAreSkipped) {
  // Holds a quoted directory, empty elements, a missing directory, a plain file and a quoted empty
  // element. The good directories around them must still give the full list.
  const std::string odd = "\"" + first.path() + "\";;" + work.path() + "/missing;" +
                          work.file("notes.txt") + ";\"\";" + second.path() + ";";
  env.set("PATH", odd.c_str());
  EXPECT_EQ(commands("gr"), (Texts{"gr.exe", "grab", "grep", "grepdiff", "Grin"}));
}

TEST_F(CommandCandidates, WithoutPathNoProgramOrAliasIsOffered) {
  env.set("PATH", nullptr);
  EXPECT_EQ(commands("gr"), Texts{});
  EXPECT_EQ(commands("p"), Texts{"prog"});
  // A PATH of empty elements only counts as no PATH, so the alias grab is not offered either.
  env.set("PATH", ";;");
  EXPECT_EQ(commands("gr"), Texts{});
}

TEST_F(CommandCandidates, LargeDirectoryKeepsOnlyItsPrograms) {
  // All 3010 names begin with "data", but only data0.exe to data9.exe are programs, so 10 remain.
  for (int i = 0; i < 3000; ++i) work.write("data" + std::to_string(i) + ".txt", "");
  for (int i = 0; i < 10; ++i) work.write("data" + std::to_string(i) + ".exe", "");
  EXPECT_EQ(commands("data").size(), 10u);
}

}  // namespace
