/*
 * Expands wildcard patterns over real files: the fixture builds a small tree, makes it the current
 * directory, and the tests search it with mostly relative patterns. Matches come back either as
 * FileStatus elements in a Vector or as bare names in a NameList, and the table test holds both
 * searches to the same lists. The working directory belongs to the whole process, so it is saved
 * before the tree is entered and restored after each test.
 */
#include "base/wildcard.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "base/dir_iterator.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

using Names = std::vector<std::string>;

// The cast is unchecked, so out must hold nothing but FileStatus elements.
std::vector<std::string> namesOf(const Vector& out) {
  std::vector<std::string> names;
  for (int i = 0; i < out.count(); ++i)
    names.push_back(static_cast<FileStatus*>(out.at(i))->name.text());
  return names;
}

// A tree entered as the current directory:
//   B.C  a.c  .hidden  notes.txt(5 bytes)  src/x.h  src/Y.H  src/.dot.h
class Wildcard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    dir.write("B.C", "");
    dir.write("a.c", "");
    dir.write(".hidden", "");
    dir.write("notes.txt", "12345");
    mkdir(dir.file("src").c_str(), 0755);
    dir.write("src/x.h", "");
    dir.write("src/Y.H", "");
    dir.write("src/.dot.h", "");
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
  }
  // Runs before the fixture's members are destroyed, so the process has left the tree by the time
  // dir goes.
  void TearDown() override { ASSERT_EQ(chdir(saved), 0); }

  std::vector<std::string> sorted(const char* pattern) {
    Vector out;
    EXPECT_EQ(expandWildcardSorted(pattern, out), 0);
    return namesOf(out);
  }

  // The same matches through the search for names alone.
  static Names namesAlone(const char* pattern) {
    NameList out;
    EXPECT_TRUE(expandWildcardNames(pattern, out));
    Names names;
    for (int i = 0; i < out.count(); ++i) {
      names.push_back(out.at(i));
      // The stored length must agree with the text, so "a.c" has to give 3.
      EXPECT_EQ(out.lengthAt(i), static_cast<int>(names.back().size()));
    }
    return names;
  }

  char saved[PATH_MAX];
  TempDir dir;
};

TEST_F(Wildcard, SortedMatches) {
  struct Case {
    const char* pattern;
    Names expected;
  };
  // Matching and order both ignore case: "*.c" finds "B.C", and "a.c" comes before it although 'B'
  // is the smaller byte.
  const Case cases[] = {
      {"*.c", {"a.c", "B.C"}},
      {"?.C", {"a.c", "B.C"}},
      {"*", {"a.c", "B.C", "notes.txt", "src"}},  // dot names left out
      {".*", {"..", ".hidden"}},                   // never "."
      {"src/*.h", {"src/x.h", "src/Y.H"}},         // directory part as typed
      {"src\\*.H", {"src\\x.h", "src\\Y.H"}},
      {"src//*.h", {"src//x.h", "src//Y.H"}},
      {"src/.*", {"src/..", "src/.dot.h"}},
      {"s*/", {"src"}},  // a trailing separator is dropped
      {"./*.txt", {"./notes.txt"}},
      {"*.none", {}},
      {"missing/*", {}},
      {"notes.txt", {}},  // no wildcard: nothing, though the file exists
      {"src", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(c.pattern), c.expected) << c.pattern;
    EXPECT_EQ(namesAlone(c.pattern), c.expected) << c.pattern;
  }
}

TEST_F(Wildcard, EntryFieldsComeFromTheSearch) {
  Vector out;
  expandWildcard("*.txt", out);
  ASSERT_EQ(out.count(), 1);
  auto* status = static_cast<FileStatus*>(out.at(0));
  EXPECT_EQ(status->size, 5u);
  // This bit is clear for a regular file and set for the directory matched below.
  EXPECT_EQ(status->attributes & 0x10u, 0u);
  EXPECT_GE(status->modified.year, 1980);

  // A search appends, so without this the element at 0 would still be notes.txt.
  out.clear();
  expandWildcard("sr?", out);
  ASSERT_EQ(out.count(), 1);
  EXPECT_EQ(static_cast<FileStatus*>(out.at(0))->attributes & 0x10u, 0x10u);
}

TEST_F(Wildcard, HomeAndDotsShorthandsSearchButStayInTheNames) {
  ScopedEnv env;
  env.set("HOME", dir.file("src").c_str());
  EXPECT_EQ(sorted("~/x*"), (Names{"~/x.h"}));
  ASSERT_EQ(chdir(dir.file("src").c_str()), 0);
  mkdir("deep", 0755);
  ASSERT_EQ(chdir("deep"), 0);
  // The current directory is now src/deep, so three dots reach two levels up, to the top of the
  // tree.
  EXPECT_EQ(sorted(".../*.c"), (Names{".../a.c", ".../B.C"}));
  EXPECT_EQ(namesAlone(".../*.c"), (Names{".../a.c", ".../B.C"}));
}

TEST_F(Wildcard, EarlierElementsAreSortedAndDeduplicatedWithTheMatches) {
  Vector out;
  for (const char* name : {"zeta", "A.C", "notes.TXT"}) {
    auto* status = new FileStatus;
    status->name = name;
    out.append(status);
  }
  // Each call sorts the whole Vector, elements already there included: "zeta" goes in first and
  // ends last.
  expandWildcardSorted("*.c", out);
  expandWildcardSorted("*.txt", out);
  // Names that differ only in case are different files: both stay, in
  // byte order; the same name twice stays once.
  expandWildcardSorted("*.c", out);
  EXPECT_EQ(namesOf(out), (Names{"A.C", "a.c", "B.C", "notes.TXT", "notes.txt", "zeta"}));
}

TEST_F(Wildcard, UnsortedKeepsSearchOrderAndAppends) {
  Vector out;
  expandWildcard("*.c", out);
  expandWildcard("*.c", out);
  // Two matches from each call, with no duplicates removed: 2 + 2.
  EXPECT_EQ(out.count(), 4);
}

TEST_F(Wildcard, ALargeDirectory) {
  mkdir("many", 0755);
  const int count = 50000;
  for (int i = 0; i < count; ++i) dir.write("many/f" + std::to_string(i), "");
  Vector out;
  expandWildcardSorted("many/*", out);
  ASSERT_EQ(out.count(), count);
  // The numbers carry no leading zeros, so "f0" is the only name starting that way and sorts
  // first.
  EXPECT_EQ(namesOf(out).front(), "many/f0");
}

}  // namespace
