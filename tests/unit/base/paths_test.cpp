/*
 * Checks path expansion, wildcard detection, file lookup and the current directory on a host with
 * one drive, "C". The expansion rows set HOME, USERPROFILE and folder entries before calling
 * expandPath and compare the exact text. The lookup tests make real files in a temporary
 * directory, and the CurrentDirectory fixture moves the whole process into one and back again.
 * There, POSIX paths go through dosPath before they are compared with what the code under test
 * reports.
 */
#include "base/path_search.h"
#include "base/paths.h"

#include <gtest/gtest.h>
#include <limits.h>

#include "shell/name_tables.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

// Folder entries for one test, removed afterwards.
class ScopedFolders {
 public:
  // The names are kept as plain pointers for the destructor, so they must outlive the object; the
  // callers pass string literals. The new String is handed to the table, and this class holds no
  // pointer to it.
  ScopedFolders(std::initializer_list<std::pair<const char*, const char*>> folders) {
    for (const auto& [name, directory] : folders) {
      folderTable.put(String(name), new String(directory));
      names_.push_back(name);
    }
  }
  ~ScopedFolders() {
    for (const char* name : names_) folderTable.put(String(name), nullptr);
  }

 private:
  std::vector<const char*> names_;
};

// The label becomes the suffix of the GoogleTest name, so it must be unique and made of letters
// and digits. A null home or userProfile stands for a variable that is not set, which differs from
// the empty string in "UserProfileWhenHomeEmpty".
struct ExpandCase {
  const char* label;
  const char* path;
  const char* home;
  const char* userProfile;
  const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.label; }

class ExpandPathCases : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandPathCases, ExpandsShorthandsAndSeparators) {
  const ExpandCase& c = GetParam();
  // "1" ends in a separator and "src" does not, so the rows show both joins: "~src/a" gains no
  // extra separator and "~1\x" gives "C:\top\x" with just one.
  ScopedFolders folders{{"src", "C:\\work\\src"}, {"1", "C:\\top\\"}, {"a_b2", "D:\\x"}};
  ScopedEnv env;
  env.set("HOME", c.home).set("USERPROFILE", c.userProfile);
  String out;
  expandPath(out, c.path);
  EXPECT_STREQ(out.text(), c.expected);
}

const char* const Home = "C:\\home";

INSTANTIATE_TEST_SUITE_P(
    Paths, ExpandPathCases,
    ::testing::Values(
        ExpandCase{"FolderName", "~src/a", Home, nullptr, "C:\\work\\src\\a"},
        ExpandCase{"FolderAlone", "~src", Home, nullptr, "C:\\work\\src"},
        ExpandCase{"FolderOfDigit", "~1", Home, nullptr, "C:\\top\\"},
        ExpandCase{"FolderJoinsWithoutDoubleSeparator", "~1\\x", Home, nullptr, "C:\\top\\x"},
        ExpandCase{"FolderWithUnderscoreAndDigit", "~a_b2/y", Home, nullptr, "D:\\x\\y"},
        ExpandCase{"FolderLookupIsExact", "~SRC", Home, nullptr, "~SRC"},
        ExpandCase{"UnknownFolderStays", "~nosuch\\x", Home, nullptr, "~nosuch\\x"},
        ExpandCase{"HomeBeforeSlash", "~/x", Home, nullptr, "C:\\home\\x"},
        ExpandCase{"HomeAlone", "~", Home, "C:\\users\\me", "C:\\home"},
        ExpandCase{"HomeBeforeOtherChar", "~-x", Home, nullptr, "C:\\home-x"},
        ExpandCase{"UserProfileWhenNoHome", "~/x", nullptr, "C:\\users\\me", "C:\\users\\me\\x"},
        ExpandCase{"UserProfileWhenHomeEmpty", "~", "", "C:\\users\\me", "C:\\users\\me"},
        ExpandCase{"TildeStaysWithoutHome", "~", nullptr, nullptr, "~"},
        ExpandCase{"TildeSlashStaysWithoutHome", "~/x", nullptr, nullptr, "~\\x"},
        ExpandCase{"TildeInsideStays", "a~/b", Home, nullptr, "a~\\b"},
        ExpandCase{"TwoDotsUnchanged", "..", Home, nullptr, ".."},
        ExpandCase{"ThreeDots", ".../y", Home, nullptr, "..\\..\\y"},
        ExpandCase{"FourDots", "....", Home, nullptr, "..\\..\\.."},
        ExpandCase{"DotsThenName", "...x", Home, nullptr, "..\\..x"},
        ExpandCase{"SeparatorRuns", "a//b\\\\c", Home, nullptr, "a\\b\\c"},
        ExpandCase{"MixedRunAndTrailing", "\\/a/\\/", Home, nullptr, "\\a\\"},
        ExpandCase{"LongRunsBetweenSeparators", "/usr/local\\bin//x.exe", Home, nullptr,
                   "\\usr\\local\\bin\\x.exe"},
        // A String holds no 0xFF byte; a separator after one is not a run.
        ExpandCase{"ByteFFIsNeverCopied", "a\xFF/b\\\xFF/c", Home, nullptr, "a\\b\\\\c"},
        ExpandCase{"Empty", "", Home, nullptr, ""}),
    [](const ::testing::TestParamInfo<ExpandCase>& tested) { return tested.param.label; });

TEST(Paths, ExpandPathAppendsToWhatIsThere) {
  // The separator already at the end of the output counts as part of the run, so the leading "/"
  // of "/dir//f" adds nothing after "C:\".
  String out("C:\\");
  expandPath(out, "/dir//f");
  EXPECT_STREQ(out.text(), "C:\\dir\\f");
  String other("x");
  expandPath(other, nullptr);
  EXPECT_STREQ(other.text(), "x");
}

TEST(Paths, TrailBytesAreNeverSeparators) {
  // 0x95 0x5C is one double-byte character whose trail byte is a backslash.
  String out;
  // The 0x5C after 0x95 belongs to that character, so "/" is a separator of its own and becomes a
  // second 0x5C byte instead of being swallowed as a run.
  appendNormalizedPath(out, "a\x95\\/b");
  EXPECT_STREQ(out.text(), "a\x95\\\\b");
  // Text already ending in such a character keeps the next separator too.
  String tail("\x95\\");
  appendNormalizedPath(tail, "\\c");
  EXPECT_STREQ(tail.text(), "\x95\\\\c");
}

TEST(Paths, WildcardsAreStarAndQuestionMark) {
  // This host has no long-path prefix: a leading "\\?\" is a pattern too,
  // and a leading "\\" is a run of separators like any other.
  EXPECT_TRUE(hasWildcard("a*"));
  EXPECT_TRUE(hasWildcard("dir\\?.txt"));
  EXPECT_TRUE(hasWildcard("\\\\?\\x"));
  EXPECT_FALSE(hasWildcard("plain\\name"));
  EXPECT_FALSE(hasWildcard(nullptr));
  String out;
  expandPath(out, "\\\\server\\share");
  EXPECT_STREQ(out.text(), "\\server\\share");
}

TEST(Paths, LongNamesAndNoShortcuts) {
  EXPECT_EQ(lfnAvailable(), 1);
  const char* path = "C:\\Some Long Name.txt";
  // Both sides are const char*, so this compares addresses: the argument itself must come back,
  // not an equal text elsewhere.
  EXPECT_EQ(shortPath(path), path);
  // The buffer starts with text in it, so the empty string below proves that the failing call
  // cleared it.
  char target[16] = "garbage";
  EXPECT_EQ(readShortcut("x.lnk", target, sizeof target), -1);
  EXPECT_STREQ(target, "");
}

TEST(Paths, PathMissing) {
  TempDir dir;
  mkdir(dir.file("sub").c_str(), 0755);
  dir.write("File.txt", "x");
  // 0 means found and 1 means missing. "file.TXT" finds "File.txt", so letter case does not count,
  // and a pattern is found when some entry matches it: "*.txt" does, "*.doc" does not.
  const std::pair<std::string, int> cases[] = {
      {dir.file("sub"), 0},           {dosPath(dir.file("sub")), 0},
      {dir.file("file.TXT"), 0},      {dir.path() + "/*.txt", 0},
      {dir.file("missing"), 1},       {dir.path() + "/*.doc", 1},
      {dir.file("missing/deeper"), 1}, {dir.file("File.txt"), 0},
      // The host maps NUL in any directory; a search finds only entries.
      {dir.file("nul"), 1},           {dir.file("missing/NUL"), 1}};
  for (const auto& [path, expected] : cases) EXPECT_EQ(pathMissing(path.c_str()), expected) << path;
}

TEST(Paths, TakeEntryNameGivesTheNameAsTheDirectoryHoldsIt) {
  TempDir dir;
  dir.write("File.txt", "x");
  const std::pair<std::string, std::string> cases[] = {
      {dir.file("File.txt"), dir.file("File.txt")},
      {dir.file("file.TXT"), dir.file("File.txt")}};
  // The name is rewritten in place, so "file.TXT" comes back as "File.txt" with its directory part
  // unchanged.
  for (const auto& [path, expected] : cases) {
    String name(path.c_str());
    EXPECT_EQ(takeEntryName(name), 0) << path;
    EXPECT_STREQ(name.text(), expected.c_str());
  }
  String missing(dir.file("other.txt").c_str());
  EXPECT_EQ(takeEntryName(missing), -1);
}

TEST(Paths, OneDrive) {
  EXPECT_EQ(currentDriveLetter(), 'C');
  // Selecting another drive has no effect on the letter reported afterwards.
  selectDrive('d');
  EXPECT_EQ(currentDriveLetter(), 'C');
}

// ---- Current directory ------------------------------------------------------------

class CurrentDirectory : public ::testing::Test {
 protected:
  // The current directory belongs to the whole process, so it is saved first. realpath is needed
  // because getcwd reports a path free of symbolic links; if the temporary directory were reached
  // through one, comparisons against the unresolved path would fail.
  void SetUp() override {
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(dir.path().c_str(), resolved), nullptr);
    root = resolved;
    mkdir((root + "/sub").c_str(), 0755);
    mkdir((root + "/sub/deep").c_str(), 0755);
  }
  // This runs before the fixture's members are destroyed, so the process has left the temporary
  // directory by the time dir goes away.
  void TearDown() override { ASSERT_EQ(chdir(saved), 0); }

  std::string current() {
    String out;
    EXPECT_EQ(readCurrentDirectory(out), 0);
    return out.text();
  }

  char saved[PATH_MAX];
  TempDir dir;
  std::string root;
};

TEST_F(CurrentDirectory, RoundTrip) {
  ASSERT_EQ(setCurrentDirectory(dosPath(root).c_str()), 0);
  EXPECT_EQ(current(), dosPath(root));
  // A relative path starts from the directory set just before, and its trailing separator does no
  // harm. The steps of this test therefore depend on their order.
  ASSERT_EQ(setCurrentDirectory("sub\\deep\\"), 0);
  EXPECT_EQ(current(), dosPath(root + "/sub/deep"));
  ASSERT_EQ(setCurrentDirectory("..."), 0);  // two levels up
  EXPECT_EQ(current(), dosPath(root));
  ASSERT_EQ(setCurrentDirectory("sub//deep"), 0);
  EXPECT_EQ(current(), dosPath(root + "/sub/deep"));
}

TEST_F(CurrentDirectory, FailureLeavesTheDirectory) {
  ASSERT_EQ(setCurrentDirectory(root.c_str()), 0);
  // A missing name, another drive, a missing directory below an existing one and the empty string
  // must each fail without a partial move: "sub\nothing" must not stop in "sub".
  for (const char* bad : {"missing", "D:\\", "sub\\nothing", ""})
    EXPECT_NE(setCurrentDirectory(bad), 0) << bad;
  EXPECT_EQ(current(), dosPath(root));
}

TEST_F(CurrentDirectory, HomeShorthand) {
  ScopedEnv env;
  env.set("HOME", (root + "/sub").c_str());
  ASSERT_EQ(setCurrentDirectory("~/deep"), 0);
  EXPECT_EQ(current(), dosPath(root + "/sub/deep"));
}

TEST_F(CurrentDirectory, FolderShorthand) {
  // The pointer from c_str() belongs to a temporary string that lives until the end of this
  // declaration, long enough for the constructor to use it.
  ScopedFolders folders{{"zyxdeep", dosPath(root + "/sub/deep").c_str()}};
  ASSERT_EQ(setCurrentDirectory("~zyxdeep"), 0);
  EXPECT_EQ(current(), dosPath(root + "/sub/deep"));
}

}  // namespace
