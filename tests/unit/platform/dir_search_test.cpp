/*
 * Checks how the host layer matches DOS wildcards and walks directories on a POSIX file system.
 * The matching tests are tables of pattern, name and expected answer. The search tests run against
 * a small temporary tree that the fixture builds, mostly through helpers that drain a search into
 * a map and close it. A map sorts by bytes and so hides the order of arrival, which is why tests
 * about order or about names without status drive the search handle themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "platform/host.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/platform/fixtures.h"

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// The double-byte rows set no encoding of their own, so they need Shift-JIS to be in force
// already. A final ".*" may match nothing when the name has no dot, as "x.*" does with "x", yet
// "*x.*" refuses "a.x", whose dot comes before the x.
TEST(WildcardMatch, FollowsTheLongNameRules) {
  // "\x82" "a" is written as two literals because a hex escape swallows each hex digit after it,
  // and "a" is one.
  const MatchCase cases[] = {
      {"*.TXT", "a.txt", true},     {"*.txt", "A.TXT", true},    {"*.txt", "a.txt.bak", false},
      {"*.*", "README", true},      {"*.*", ".", true},          {"*.*", "..", true},
      {"*.*", ".profile", true},    {"*", "anything.x", true},   {"?", "a", true},
      {"?", "ab", false},           {"?", "", false},            {"a?c", "abc", true},
      {"a?c", "ac", false},         {"readme", "README", true},  {"readme", "README.md", false},
      {"a*b*c", "aXbYbZc", true},   {"a*b*c", "aXbYbZ", false},  {"*a", "banana", true},
      {"x.*", "x", true},           {"x.*", "x.c", true},        {"x.*", "xy", false},
      {"*x.*", "a.x", false},       {"", "", true},              {"", "a", false},
      // "?" takes a double-byte character whole; its trail byte is no letter.
      {"?", "\x95\\", true},        {"a?", "a\x95\\", true},     {"??", "\x95\\", false},
      {"\x82" "a", "\x82" "A", false}, {"*\\", "x\x95\\", false}, {"*\x95\\", "ab\x95\\", true},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(host::wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

// "prefix*", the pattern completion asks for, agrees with the character
// walk in both encodings: a letter with a combining mark is one character,
// and a Shift-JIS trail byte is no letter.
TEST(WildcardMatch, APrefixPatternWalksCharactersLikeAnyOther) {
  struct EncodedCase {
    TextEncoding encoding;
    MatchCase match;
  };
  // In UTF-8, CC 81 is a combining acute accent. In "e", CC 81, "x" it belongs to the e, so the
  // first character is not a plain e and "e*" fails; in "ex", CC 81 it belongs to the x and "e*"
  // matches. In Shift-JIS, 81 followed by "a" is one character, so "a*" finds no letter there.
  const EncodedCase cases[] = {
      {TextEncoding::ShiftJis, {"ab*", "ABC", true}},
      {TextEncoding::ShiftJis, {"ab*", "ab", true}},
      {TextEncoding::ShiftJis, {"ab*", "a", false}},
      {TextEncoding::ShiftJis, {"ab*", "b", false}},
      {TextEncoding::ShiftJis, {"a*", "\x81" "a", false}},
      {TextEncoding::ShiftJis, {"a*", "a\x81\x40", true}},
      {TextEncoding::Utf8, {"e*", "e\xCC\x81x", false}},
      {TextEncoding::Utf8, {"e*", "ex\xCC\x81", true}},
      {TextEncoding::Utf8, {"ab*", "AB\xC3\xA9", true}},
      {TextEncoding::Utf8, {"?*", "e\xCC\x81", true}},
      // Only letters fold: bytes 20h apart that are not both letters differ.
      {TextEncoding::Utf8, {"@*", "`x", false}},
      {TextEncoding::Utf8, {"[*", "{", false}},
      {TextEncoding::Utf8, {"a1_*", "A1_x", true}},
      {TextEncoding::Utf8, {"a1_*", "A!_x", false}},
      {TextEncoding::Utf8, {"a*", "\xC3\xA1", false}},
  };
  for (const EncodedCase& c : cases) {
    // Built inside the loop body so that it ends with its row and the next row starts under its
    // own encoding.
    TextEncodingScope scope(c.encoding);
    EXPECT_EQ(host::wildcardMatch(c.match.pattern, c.match.name), c.match.matches)
        << c.match.pattern << " ~ " << c.match.name;
  }
}

// gtest constructs a new fixture for each test, so a test can add files or links to the tree
// without changing what the next one expects. SetUp makes seven entries; with "." and ".." a full
// listing has nine.
class DirSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a.txt", "12345");
    dir.write("B.TXT", "");
    dir.write("README", "");
    dir.write(".hidden", "");
    dir.write("ab", "");
    dir.write("ro.dat", "");
    // The mode is set after the file exists; 0444 has no write bit, which is what the read-only
    // attribute is tested with.
    chmod(dir.file("ro.dat").c_str(), 0444);
    mkdir(dir.file("sub").c_str(), 0755);
  }

  // Every entry of one search, by name.
  std::map<std::string, host::FileInfo> search(const std::string& pattern, int mask = 0x37) {
    std::map<std::string, host::FileInfo> found;
    host::FileInfo info;
    host::DirSearch* s = host::findFirst(pattern.c_str(), mask, info);
    // A null handle means nothing was found, and the result is an empty map with no search to
    // close.
    if (s == nullptr) return found;
    // findFirst has already filled info with the first entry, so it is stored before findNext
    // overwrites it.
    do found[info.name] = info;
    while (host::findNext(s, info) == 0);
    host::findClose(s);
    return found;
  }
  // Names come out in the map's byte order, capitals first: "B.TXT" precedes "a.txt" here even
  // though the search itself delivers them the other way round.
  std::vector<std::string> names(const std::string& pattern, int mask = 0x37) {
    std::vector<std::string> out;
    for (const auto& entry : search(pattern, mask)) out.push_back(entry.first);
    return out;
  }
  // For a directory /tmp/t, "*.TXT" becomes C:/tmp/t\*.TXT, so these searches also cover a drive
  // prefix and mixed separators.
  std::string in(const char* pattern) { return "C:" + dir.path() + "\\" + pattern; }

  TempDir dir;
};

using Names = std::vector<std::string>;

TEST_F(DirSearchTest, MatchesIgnoringCase) {
  EXPECT_EQ(names(in("*.TXT")), (Names{"B.TXT", "a.txt"}));
  EXPECT_EQ(names(in("readme")), Names{"README"});
  EXPECT_EQ(names(in("??")), (Names{"..", "ab"}));
}

TEST_F(DirSearchTest, StarDotStarListsEverythingWithDotEntries) {
  EXPECT_EQ(names(in("*.*")),
            (Names{".", "..", ".hidden", "B.TXT", "README", "a.txt", "ab", "ro.dat", "sub"}));
}

// The order the shell lists names in: ASCII letter case ignored, then by
// bytes, so that no caller sorts a search's entries again.
TEST_F(DirSearchTest, EntriesComeInListingOrder) {
  std::vector<std::string> order;
  host::FileInfo info;
  host::DirSearch* s = host::findFirst(in("*").c_str(), 0x37, info);
  ASSERT_NE(s, nullptr);
  do order.push_back(info.name);
  while (host::findNext(s, info) == 0);
  // Asking again after the end must still report the end while the handle is open.
  EXPECT_NE(host::findNext(s, info), 0);
  host::findClose(s);
  EXPECT_EQ(order, (Names{".", "..", ".hidden", "a.txt", "ab", "B.TXT", "README", "ro.dat", "sub"}));
}

TEST_F(DirSearchTest, MaskHidesHiddenAndDirectoryEntries) {
  // The mask adds kinds of entry to the ordinary files and does not filter down to them: 0 still
  // lists the read-only ro.dat, and AttrDirectory adds directories while the files stay.
  EXPECT_EQ(names(in("*"), 0), (Names{"B.TXT", "README", "a.txt", "ab", "ro.dat"}));
  EXPECT_EQ(names(in("*"), host::AttrDirectory),
            (Names{".", "..", "B.TXT", "README", "a.txt", "ab", "ro.dat", "sub"}));
  EXPECT_EQ(names(in(".h*"), host::AttrHidden), Names{".hidden"});
}

TEST_F(DirSearchTest, ReportsAttributesAndSize) {
  auto found = search(in("*"));
  EXPECT_EQ(found["a.txt"].attributes, host::AttrArchive);
  EXPECT_EQ(found["a.txt"].size, 5u);
  EXPECT_EQ(found[".hidden"].attributes, host::AttrHidden | host::AttrArchive);
  EXPECT_EQ(found["ro.dat"].attributes, host::AttrReadOnly | host::AttrArchive);
  EXPECT_EQ(found["sub"].attributes, host::AttrDirectory);
  // The dot entries are plain directories; their leading dot does not make them hidden as it does
  // ".hidden".
  EXPECT_EQ(found["."].attributes, host::AttrDirectory);
  EXPECT_EQ(found[".."].attributes, host::AttrDirectory);
}

TEST_F(DirSearchTest, MarksFilesTheUserMayRun) {
  // The superuser may run a file with any execute bit; others need the bit
  // of the class they fall in, here the owner's.
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    mode_t mode;
    bool executable;
  };
  // The test's user owns these files, so the owner digit decides: 0670 gives the owner 6, read and
  // write without execute, and the group's 7 does not help unless the user is root.
  const Case cases[] = {
      {"tool", 0755, true},     {"plain", 0644, false},      {"owner", 0700, true},
      {"group", 0670, root},    {"others", 0607, root},      {"locked", 0555, true},
  };
  for (const Case& c : cases) {
    dir.write(c.name, "");
    // Written first and restricted afterwards, since 0555 would refuse an ordinary user's write.
    chmod(dir.file(c.name).c_str(), c.mode);
  }
  ASSERT_EQ(symlink(dir.file("tool").c_str(), dir.file("linked").c_str()), 0);
  auto found = search(in("*"));
  for (const Case& c : cases) EXPECT_EQ(found[c.name].executable, c.executable) << c.name;
  EXPECT_TRUE(found["linked"].executable);
  EXPECT_FALSE(found["sub"].executable);  // a directory with its x bits is no program
  host::FileInfo status;
  ASSERT_EQ(host::statPath(dir.file("tool").c_str(), status), 0);
  EXPECT_TRUE(status.executable);
}

TEST_F(DirSearchTest, SearchesRelativeToTheCurrentDirectory) {
  std::string before;
  ASSERT_EQ(host::currentDirectory(before), 0);
  ASSERT_EQ(host::changeDirectory(dir.path().c_str()), 0);
  EXPECT_EQ(names("*.txt"), (Names{"B.TXT", "a.txt"}));
  // A drive without a backslash after it is relative to the current directory, so this equals the
  // plain "*.txt".
  EXPECT_EQ(names("C:*.txt"), (Names{"B.TXT", "a.txt"}));
  EXPECT_EQ(names("sub/*", 0x37), (Names{".", ".."}));
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  host::changeDirectory(before.c_str());
}

TEST_F(DirSearchTest, RootHasDotEntries) {
  auto found = search("C:\\*");
  EXPECT_EQ(found.count("."), 1u);
  EXPECT_EQ(found.count(".."), 1u);
}

TEST_F(DirSearchTest, NoMatchGivesNull) {
  host::FileInfo info;
  EXPECT_EQ(host::findFirst(in("*.none").c_str(), 0x37, info), nullptr);
  EXPECT_EQ(host::findFirst("C:\\no\\such\\dir\\*", 0x37, info), nullptr);
  // The name exists, but it is a directory and mask 0 leaves it out, which gives null just like a
  // missing name.
  EXPECT_EQ(host::findFirst(in("sub").c_str(), 0, info), nullptr);
}

TEST_F(DirSearchTest, LinksReportTargetsAndDanglingLinksThemselves) {
  ASSERT_EQ(symlink(dir.file("sub").c_str(), dir.file("tosub").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
  auto found = search(in("*"));
  EXPECT_EQ(found["tosub"].attributes, host::AttrDirectory);
  ASSERT_EQ(found.count("dangling"), 1u);
  // With no target to describe, the link is still listed but must not pass for an ordinary file.
  EXPECT_EQ(found["dangling"].attributes & host::AttrArchive, 0);
}

TEST_F(DirSearchTest, NamesAloneComeWithoutStatus) {
  host::FileInfo info;
  host::DirSearch* s = host::findNames(in("*.txt").c_str(), info);
  ASSERT_NE(s, nullptr);
  Names found;
  do {
    found.push_back(info.name);
    // a.txt holds five bytes, so a size of 0 shows that its status was not filled in.
    EXPECT_EQ(info.size, 0u);
    EXPECT_EQ(info.attributes, 0);
  } while (host::findNext(s, info) == 0);
  host::findClose(s);
  EXPECT_EQ(found, (Names{"a.txt", "B.TXT"}));
  EXPECT_EQ(host::findNames(in("*.none").c_str(), info), nullptr);
  // Every kind of entry, hidden ones and directories included.
  s = host::findNames(in("*").c_str(), info);
  int count = 0;
  do ++count;
  while (host::findNext(s, info) == 0);
  host::findClose(s);
  EXPECT_EQ(count, 9);
}

TEST_F(DirSearchTest, ADirectoryNameEndingInATrailByteBackslash) {
  const std::string name = "\x95\\";  // one double-byte character
  ASSERT_EQ(mkdir(dir.file(name).c_str(), 0755), 0);
  dir.write(name + "/inner", "");
  // The pattern ends in the bytes 95 5C 5C 2A: the first 5C completes the character, the second is
  // the separator, and "*" searches inside the directory.
  EXPECT_EQ(names(in("\x95\\\\*")), (Names{".", "..", "inner"}));
}

TEST_F(DirSearchTest, ALinkHasTheIdentityOfItsTarget) {
  ASSERT_EQ(symlink("sub", dir.file("tosub").c_str()), 0);
  auto found = search(in("*"));
  EXPECT_EQ(found["tosub"].inode, found["sub"].inode);
  EXPECT_EQ(found["tosub"].device, found["sub"].device);
  // Guards against an inode left at one constant value, which would satisfy the equalities above.
  EXPECT_NE(found["sub"].inode, found["a.txt"].inode);
  auto inSub = search(in("sub\\*"));
  EXPECT_EQ(inSub["."].inode, found["sub"].inode);
  EXPECT_EQ(inSub[".."].inode, found["."].inode);
}

}  // namespace
