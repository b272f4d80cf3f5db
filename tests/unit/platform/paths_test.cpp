/*
 * Pins how DOS paths and host paths turn into each other, and how the file services behave when
 * given either spelling. The first tests check pure string mapping from tables; the later ones
 * build real files, links and directories under a temporary directory and compare what the
 * services report with what plain POSIX calls set up. The working directory belongs to the whole
 * process, so a test that changes it has to put it back for those that follow.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "platform/file_url.h"
#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

struct PathCase {
  const char* dos;
  const char* host;
};

// Dropping the drive leaves a relative path relative: "c:x" gives "x", and a bare "C:" gives ".".
// A device name counts in either case and only as the whole last component, where it replaces the
// full path: "C:\tmp\Con" becomes "/dev/tty", while "nulx" and "con\x" stay ordinary names.
TEST(HostPath, DosPathsMapToHostPaths) {
  const PathCase cases[] = {
      {"C:\\a\\b", "/a/b"},        {"c:\\a", "/a"},
      {"c:x", "x"},                {"C:", "."},
      {"a\\b", "a/b"},             {"a/b\\c", "a/b/c"},
      {"\\", "/"},                 {"", ""},
      {"NUL", "/dev/null"},        {"nul", "/dev/null"},
      {"C:\\tmp\\Con", "/dev/tty"}, {"dir\\nUl", "/dev/null"},
      {"nulx", "nulx"},            {"con\\x", "con/x"},
      // A double-byte character whose trail byte is a backslash stays whole.
      {"\x95\\\\x", "\x95\\/x"}, {"a\\\x95\\", "a/\x95\\"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(host::toHostPath(c.dos), c.host) << c.dos;
}

TEST(HostPath, HostPathsShowAsDriveC) {
  // Each pair is checked in both directions, so only spellings that survive the round trip fit
  // here. A lower-case "c:\a" would not, since the way back gives a capital C.
  const PathCase cases[] = {{"C:\\tmp\\x", "/tmp/x"}, {"C:\\", "/"}, {"C:\\a b\\c", "/a b/c"},
                            // A lead byte takes the next byte along, as the shell reads it.
                            {"C:\\a\x81/b", "/a\x81/b"}, {"C:\\x\x95\\\\y", "/x\x95\\/y"}};
  for (const PathCase& c : cases) {
    EXPECT_EQ(host::toDosPath(c.host), c.dos) << c.host;
    EXPECT_EQ(host::toHostPath(c.dos), c.host) << c.dos;
  }
}

TEST(HostPath, OnlyDriveLettersOtherThanCAreOtherDrives) {
  EXPECT_TRUE(host::namesOtherDrive("D:\\x"));
  EXPECT_TRUE(host::namesOtherDrive("a:"));
  EXPECT_FALSE(host::namesOtherDrive("C:\\x"));
  EXPECT_FALSE(host::namesOtherDrive("c:"));
  EXPECT_FALSE(host::namesOtherDrive("x"));
  EXPECT_FALSE(host::namesOtherDrive("1:x"));
  EXPECT_FALSE(host::namesOtherDrive(""));
  EXPECT_EQ(host::currentDriveLetter(), 'C');
  // Selecting another drive changes nothing: the current letter is still C afterwards.
  host::selectDrive('D');
  EXPECT_EQ(host::currentDriveLetter(), 'C');
}

TEST(HostPath, OtherDriveFailsInEveryService) {
  TempDir dir;
  // "D:" plus an existing path: only the drive makes it fail.
  std::string onD = "D:" + dir.path();
  host::FileInfo info;
  EXPECT_EQ(host::pathExists(onD.c_str()), -1);
  EXPECT_EQ(host::statPath(onD.c_str(), info), -1);
  EXPECT_EQ(host::changeDirectory(onD.c_str()), -1);
  EXPECT_EQ(host::findFirst((onD + "/*").c_str(), 0x37, info), nullptr);
  EXPECT_EQ(host::openFile((onD + "/f").c_str(), host::OpenMode::Write), -1);
  EXPECT_EQ(host::openStream((onD + "/f").c_str(), "w"), nullptr);
  EXPECT_EQ(host::createExclusive((onD + "/f").c_str()), -1);
  // Written through its host path, so the file really exists and the removal below can fail only
  // because of the drive.
  dir.write("g", "x");
  EXPECT_EQ(host::removeFile((onD + "/g").c_str()), -1);
  // The return values alone would not show a file created before the failure, so the disk is
  // checked too: none of the three creating calls left "f", and "g" survived.
  EXPECT_EQ(access(dir.file("f").c_str(), F_OK), -1);
  EXPECT_EQ(access(dir.file("g").c_str(), F_OK), 0);
}

TEST(HostPath, CurrentDirectoryRoundTrip) {
  TempDir dir;
  std::string before;
  ASSERT_EQ(host::currentDirectory(before), 0);
  // Links are resolved first, so a temporary directory reached through a symbolic link still
  // compares equal. With a null buffer realpath allocates the result, which must be freed.
  char* real = realpath(dir.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  std::string dosDir = host::toDosPath(real);
  free(real);

  ASSERT_EQ(host::changeDirectory(dosDir.c_str()), 0);
  std::string now;
  EXPECT_EQ(host::currentDirectory(now), 0);
  EXPECT_EQ(now, dosDir);
  EXPECT_EQ(host::changeDirectory("C:\\no\\such\\directory"), -1);
  // The saved value is in DOS form and goes straight back in, which also shows that the two calls
  // accept each other's format.
  EXPECT_EQ(host::changeDirectory(before.c_str()), 0);
}

// The terminal reads the directory back from the URL: the host path,
// percent-encoded, after this machine's name.
TEST(HostPath, DirectoryReportIsTheFileUrlOfTheHostPath) {
  TempDir dir;
  const std::string sub = dir.file("my dir%");
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  char* real = realpath(sub.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string path = real;
  free(real);
  // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  CurrentDirectory inside(sub);
  const std::string report = host::directoryReport();
  EXPECT_EQ(report, "\x1b]7;file://" + host::percentEncoded(name) + host::percentEncoded(path) + "\x07");
  // The comparison above uses percentEncoded on both sides and would miss a mistake in it. This
  // one spells the result out: blank as %20, percent as %25, slash untouched.
  EXPECT_NE(report.find("/my%20dir%25\x07"), std::string::npos) << report;
}

TEST(HostPath, ExistenceAndRemoval) {
  TempDir dir;
  dir.write("f", "x");
  std::string f = dir.file("f");
  EXPECT_EQ(host::pathExists(("C:" + f).c_str()), 0);
  EXPECT_EQ(host::pathExists(dir.path().c_str()), 0);
  EXPECT_EQ(host::removeFile(f.c_str()), 0);
  EXPECT_EQ(host::pathExists(f.c_str()), -1);
  EXPECT_EQ(host::removeFile(f.c_str()), -1);
  EXPECT_EQ(host::pathExists(nullptr), -1);
}

TEST(HostStat, ReportsAttributesSizeAndTime) {
  TempDir dir;
  dir.write("f.txt", "12345");
  // The second field is the modification time, the one checked below.
  struct utimbuf times = {1000000000, 1000000000};
  ASSERT_EQ(utime(dir.file("f.txt").c_str(), &times), 0);
  host::FileInfo info;
  ASSERT_EQ(host::statPath(dir.file("f.txt").c_str(), info), 0);
  EXPECT_EQ(info.attributes, host::AttrArchive);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.modified, 1000000000);

  ASSERT_EQ(host::statPath(dir.path().c_str(), info), 0);
  EXPECT_EQ(info.attributes, host::AttrDirectory);
  EXPECT_EQ(host::statPath(dir.file("missing").c_str(), info), -1);
}

TEST(HostStat, LinksReportTheirTargetAndDanglingOnesThemselves) {
  TempDir dir;
  dir.write("target", "123");
  ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
  ASSERT_EQ(symlink(dir.path().c_str(), dir.file("up").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("link").c_str(), dir.file("chain").c_str()), 0);
  host::FileInfo info;
  for (const char* name : {"link", "chain"}) {
    ASSERT_EQ(host::statPath(dir.file(name).c_str(), info), 0) << name;
    // Three bytes is the target's content; a link's own size would be the length of the path it
    // holds.
    EXPECT_EQ(info.size, 3u) << name;
    EXPECT_EQ(info.attributes, host::AttrArchive) << name;
  }
  ASSERT_EQ(host::statPath(dir.file("up").c_str(), info), 0);
  EXPECT_EQ(info.attributes, host::AttrDirectory);
  ASSERT_EQ(host::statPath(dir.file("dangling").c_str(), info), 0);
  // The call succeeds although the target is missing, but the entry counts as neither a file nor a
  // directory.
  EXPECT_EQ(info.attributes & (host::AttrArchive | host::AttrDirectory), 0);
}

// What a start runs is the execute bit of a regular file: a directory with
// its bits and a file without them are no program, whatever its name.
TEST(HostStat, AProgramIsAnExecutableRegularFile) {
  TempDir dir;
  const struct {
    const char* name;
    mode_t mode;
    bool program;
  } cases[] = {
      {"tool", 0755, true}, {"tool.exe", 0644, false}, {"notes", 0644, false}, {"own", 0700, true},
  };
  for (const auto& c : cases) {
    dir.write(c.name, "");
    // chmod sets the exact mode, whatever the umask made of it when the file was created.
    ASSERT_EQ(chmod(dir.file(c.name).c_str(), c.mode), 0);
    EXPECT_EQ(host::startsAsProgram(dir.file(c.name).c_str()), c.program) << c.name;
  }
  ASSERT_EQ(symlink(dir.file("tool").c_str(), dir.file("link").c_str()), 0);
  EXPECT_TRUE(host::startsAsProgram(dir.file("link").c_str()));
  EXPECT_FALSE(host::startsAsProgram(dir.path().c_str()));
  EXPECT_FALSE(host::startsAsProgram(dir.file("missing").c_str()));
}

}  // namespace
