/*
 * Walks a small temporary directory by DOS-style patterns, reads the status of single files, and
 * checks conversion and comparison of time stamps. A walk begins with findFirst, which loads the
 * first match into the iterator's own fields; next() moves on until more() is false and current()
 * is null. The fixture's files are made afresh for each test, and some tests change their mode or
 * times before looking at the fields.
 */
#include "base/dir_iterator.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <memory>
#include <set>

#include "tests/unit/base/stream_fixtures.h"

namespace {

// Contains 0x10, the bit found on directories below, so a walk with it returns them beside files,
// where a mask of 0 gives files only.
const int AnyEntry = 0x37;

// Names of every entry the walk returns, with the iterator's fields checked
// against `current` on the way.
std::set<std::string> walk(DirIterator& it) {
  // A set, since the order of directory entries is up to the file system.
  std::set<std::string> names;
  while (it.more()) {
    EXPECT_EQ(it.current(), &it.name);
    names.insert(it.name.text());
    it.next();
  }
  EXPECT_EQ(it.current(), nullptr);
  return names;
}

class DirWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("Alpha.TXT", "12345");
    dir.write("beta.txt", "");
    dir.write("Gamma.doc", "xy");
    mkdir(dir.file("Sub").c_str(), 0755);
  }
  std::string pattern(const char* name) const { return dosPath(dir.path()) + "\\" + name; }
  TempDir dir;
};

TEST_F(DirWalk, PatternMatchesIgnoringCase) {
  DirIterator it;
  EXPECT_EQ(it.findFirst(pattern("*.TxT").c_str(), 0), 0);
  EXPECT_EQ(walk(it), (std::set<std::string>{"Alpha.TXT", "beta.txt"}));
  EXPECT_NE(it.status, 0);
}

TEST_F(DirWalk, DirectoriesOnlyWithTheirBit) {
  // "*.*" also matches "Sub", which has no dot, so it is the mask alone that keeps it out of the
  // first walk.
  DirIterator files, all;
  files.findFirst(pattern("*.*").c_str(), 0);
  EXPECT_EQ(walk(files), (std::set<std::string>{"Alpha.TXT", "beta.txt", "Gamma.doc"}));
  all.findFirst(String(pattern("*.*").c_str()), AnyEntry);
  EXPECT_EQ(walk(all),
            (std::set<std::string>{".", "..", "Alpha.TXT", "beta.txt", "Gamma.doc", "Sub"}));
}

TEST_F(DirWalk, EntryFieldsComeFromTheFile) {
  const time_t stamp = 946730096;  // 2000-01-01 12:34:56 UTC
  struct utimbuf times = {stamp, stamp};
  ASSERT_EQ(utime(dir.file("Alpha.TXT").c_str(), &times), 0);
  DirIterator it;
  ASSERT_EQ(it.findFirst(pattern("alpha.txt").c_str(), 0), 0);
  EXPECT_STREQ(it.name.text(), "Alpha.TXT");
  EXPECT_EQ(it.size, 5u);
  EXPECT_EQ(it.attributes, 0x20);
  EXPECT_FALSE(it.executable);
  // The expected fields go through local time too, so the test holds in any time zone; tm_year
  // counts from 1900 and tm_mon from 0.
  struct tm local;
  localtime_r(&stamp, &local);
  DateTime& m = it.modified;
  EXPECT_EQ((std::vector<int>{m.year, m.month, m.day, m.hour, m.minute, m.second}),
            (std::vector<int>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                              local.tm_hour, local.tm_min, local.tm_sec}));

  ASSERT_EQ(it.findFirst(pattern("sub").c_str(), AnyEntry), 0);
  EXPECT_EQ(it.attributes & 0x10, 0x10);
  // Sub has mode 0755, yet a directory's execute bits do not make it executable here.
  EXPECT_FALSE(it.executable);

  chmod(dir.file("Gamma.doc").c_str(), 0755);
  ASSERT_EQ(it.findFirst(pattern("gamma.doc").c_str(), 0), 0);
  EXPECT_TRUE(it.executable);
}

TEST_F(DirWalk, NoMatchHasNoCurrentEntry) {
  DirIterator it;
  EXPECT_NE(it.findFirst(pattern("*.none").c_str(), AnyEntry), 0);
  EXPECT_FALSE(it.more());
  EXPECT_EQ(it.current(), nullptr);
  // Going on after a failed findFirst fails too and needs no open search.
  EXPECT_NE(it.findNext(), 0);
  DirIterator unused;
  EXPECT_FALSE(unused.more());
}

TEST_F(DirWalk, FindFirstAgainStartsAFreshWalk) {
  DirIterator it;
  ASSERT_EQ(it.findFirst(pattern("*.txt").c_str(), 0), 0);
  ASSERT_EQ(it.findFirst(pattern("*.doc").c_str(), 0), 0);
  EXPECT_EQ(walk(it), (std::set<std::string>{"Gamma.doc"}));
}

TEST_F(DirWalk, PatternIsExpandedFirst) {
  ScopedEnv env;
  env.set("HOME", dir.path().c_str());
  DirIterator it;
  ASSERT_EQ(it.findFirst("~//*.doc", 0), 0);
  EXPECT_EQ(walk(it), (std::set<std::string>{"Gamma.doc"}));
}

// ---- File status -----------------------------------------------------------------

TEST_F(DirWalk, StatusOfADirectoryAndAReadOnlyFile) {
  // fileStatus hands over a new object, or null when there is no such file, so the caller owns the
  // result; host paths and DOS paths both work.
  std::unique_ptr<FileStatus> sub(fileStatus(String(dir.file("Sub").c_str())));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->attributes, 0x10u);

  chmod(dir.file("Alpha.TXT").c_str(), 0444);
  std::unique_ptr<FileStatus> locked(fileStatus(String(pattern("Alpha.TXT").c_str())));
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->attributes, 0x01u);
  EXPECT_EQ(locked->size, 5u);
  EXPECT_EQ(locked->comparable(), locked.get());
  EXPECT_EQ(locked->clone(), nullptr);

  EXPECT_EQ(fileStatus(String(pattern("missing").c_str())), nullptr);
}

TEST_F(DirWalk, StatusCarriesTheExecuteMark) {
  chmod(dir.file("Gamma.doc").c_str(), 0755);
  std::unique_ptr<FileStatus> status(fileStatus(String(pattern("Gamma.doc").c_str())));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->executable);
}

TEST_F(DirWalk, StatusOfADriveOrATrailingSeparatorLooksInside) {
  for (std::string given : {pattern(""), dir.path() + "/", std::string("C:")}) {
    std::unique_ptr<FileStatus> status(fileStatus(String(given.c_str())));
    ASSERT_NE(status, nullptr) << given;
    EXPECT_EQ(status->attributes, 0x10u) << given;
    EXPECT_STREQ(status->name.text(), given.c_str());  // the name as given
  }
}

TEST(FileStatus, OrdersByNameIgnoringCaseThenByBytes) {
  FileStatus a, b;
  a.name = "abc";
  b.name = "ABD";
  // By bytes 'a' (0x61) would sort after 'A' (0x41); the negative result shows that letters are
  // compared without case first.
  EXPECT_LT(a.compare(b), 0);
  EXPECT_GT(b.compare(a), 0);
  // Names equal but for case are two files on this host: never equal.
  b.name = "ABC";
  EXPECT_GT(a.compare(b), 0);
  EXPECT_LT(b.compare(a), 0);
  b.name = "abc";
  EXPECT_EQ(a.compare(b), 0);
}

// ---- Time stamps -----------------------------------------------------------------

std::vector<int> fieldsOf(const DateTime& d) {
  return {d.year, d.month, d.day, d.hour, d.minute, d.second};
}

// In the first case 0xBF7D splits into 23, 59 and 29, the seconds kept halved, giving 23:59:58;
// 0x2B5F splits into 21, 10 and 31, the year counted from 1980. The case with all bits set shows
// that fields are not range-checked, so month 15 comes through.
TEST(DateTime, FromDosStamp) {
  struct Case {
    uint16_t time, date;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0xBF7D, 0x2B5F, {2001, 10, 31, 23, 59, 58}},
      {0x0000, 0x0021, {1980, 1, 1, 0, 0, 0}},
      {0x6000, 0x2C8F, {2002, 4, 15, 12, 0, 0}},
      {0xFFFF, 0xFFFF, {2107, 15, 31, 31, 63, 62}},
  };
  for (const Case& c : cases) {
    DateTime d;
    fromDosStamp(d, c.time, c.date);
    EXPECT_EQ(fieldsOf(d), c.expected) << std::hex << c.time << " " << c.date;
  }
}

DateTime at(int year, int month, int day, int hour, int minute, int second) {
  DateTime d;
  d.year = year;
  d.month = month;
  d.day = day;
  d.hour = hour;
  d.minute = minute;
  d.second = second;
  return d;
}

// Fields are compared from the year down and the first that differs decides: 1998-12-31 against
// 2001-01-01 gives 2001 - 1998 = 3, whatever the months say. A positive result means b is later,
// the reverse of the sign of FileStatus::compare, and the number is no duration.
TEST(DateTime, CompareGivesTheFirstDifferenceBMinusA) {
  struct Case {
    DateTime a, b;
    int expected;
  };
  const Case cases[] = {
      {at(2000, 5, 5, 5, 5, 5), at(2000, 5, 5, 5, 5, 5), 0},
      {at(1998, 12, 31, 23, 59, 59), at(2001, 1, 1, 0, 0, 0), 3},
      {at(2001, 1, 1, 0, 0, 0), at(1998, 12, 31, 23, 59, 59), -3},
      {at(2000, 2, 9, 0, 0, 0), at(2000, 7, 1, 0, 0, 0), 5},
      {at(2000, 1, 1, 0, 0, 1), at(2000, 1, 1, 0, 0, 50), 49},
      {at(2000, 1, 1, 10, 59, 0), at(2000, 1, 1, 11, 0, 0), 1},
      {at(2000, 1, 30, 0, 0, 0), at(2000, 1, 2, 0, 0, 0), -28},
  };
  for (const Case& c : cases) EXPECT_EQ(compare(c.a, c.b), c.expected);
}

}  // namespace
