// Paths, drives and the status of entries on the Windows host.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/host.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

TEST(WinPaths, DosPathsNeedOnlyTheirSlashesTurned) {
  host::detail::setTextCodePage(932);
  struct {
    const char* dos;
    const char* host;
  } const cases[] = {
      {"C:/a/b", "C:\\a\\b"},
      {"a\\b", "a\\b"},
      {"D:x", "D:x"},
      {"", ""},
      {"dir/nul", "NUL"},
      {"C:\\x\\Con", "CON"},
      {"nul.txt", "nul.txt"},
      // A trail byte equal to a backslash stays a byte of its character.
      {"\x95\x5c/x", "\x95\x5c\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::toHostPath(c.dos), c.host) << c.dos;
  EXPECT_EQ(host::toDosPath("C:/tmp/x"), "C:\\tmp\\x");
  host::detail::setTextCodePage(1252);
}

TEST(WinPaths, OnlyADriveThatIsNotThereIsAnotherDrive) {
  EXPECT_FALSE(host::namesOtherDrive("C:\\windows"));
  EXPECT_FALSE(host::namesOtherDrive("relative"));
  EXPECT_TRUE(host::namesOtherDrive("Q:\\x"));
}

// As on DOS: each drive keeps its current directory, the letter alone goes
// back to it, and cd to another drive's directory leaves the drive as it is.
// Windows Terminal's sequence for the current directory: the path as
// Windows writes it, in double quotes.
TEST(WinPaths, DirectoryReportIsWindowsTerminalsSequence) {
  std::string current;
  ASSERT_EQ(host::currentDirectory(current), 0);
  EXPECT_EQ(host::directoryReport(), "\x1b]9;9;\"" + current + "\"\x07");
}

TEST(WinPaths, EachDriveKeepsItsCurrentDirectory) {
  WinTempDir dir;
  dir.makeDirectory("sub");
  SavedDirectory saved;
  host::selectDrive('C');
  ASSERT_EQ(host::changeDirectory("C:\\windows"), 0);
  ASSERT_EQ(host::changeDirectory("Z:\\"), 0);
  std::string current;
  ASSERT_EQ(host::currentDirectory(current), 0);
  EXPECT_EQ(current, "C:\\windows");
  EXPECT_EQ(host::currentDriveLetter(), 'C');
  host::selectDrive('z');
  ASSERT_EQ(host::currentDirectory(current), 0);
  EXPECT_EQ(current, "Z:\\");
  host::selectDrive('C');
  ASSERT_EQ(host::currentDirectory(current), 0);
  EXPECT_EQ(current, "C:\\windows");
  host::selectDrive('Q');  // no such drive: nothing changes
  EXPECT_EQ(host::currentDriveLetter(), 'C');
  EXPECT_EQ(host::changeDirectory(dir.file("missing").c_str()), -1);
}

TEST(WinPaths, StatusGivesTheSystemsAttributesSizeAndTime) {
  WinTempDir dir;
  dir.write("file.txt", "12345");
  dir.write("ro.txt", "x");
  dir.makeDirectory("sub");
  SetFileAttributesW(dir.wide("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  host::FileInfo info;
  ASSERT_EQ(host::statPath(dir.file("file.txt").c_str(), info), 0);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.attributes & (host::AttrDirectory | host::AttrReadOnly), 0);
  EXPECT_FALSE(info.executable);
  EXPECT_LE(std::labs(static_cast<long>(info.modified - std::time(nullptr))), 60);
  ASSERT_EQ(host::statPath(dir.file("ro.txt").c_str(), info), 0);
  EXPECT_NE(info.attributes & host::AttrReadOnly, 0);
  ASSERT_EQ(host::statPath(dir.file("sub").c_str(), info), 0);
  EXPECT_NE(info.attributes & host::AttrDirectory, 0);
  EXPECT_EQ(host::statPath(dir.file("missing").c_str(), info), -1);
  EXPECT_EQ(host::pathExists(dir.file("file.txt").c_str()), 0);
  EXPECT_EQ(host::pathExists(dir.file("missing").c_str()), -1);
  EXPECT_EQ(host::removeFile(dir.file("file.txt").c_str()), 0);
  EXPECT_EQ(host::pathExists(dir.file("file.txt").c_str()), -1);
}

TEST(WinPaths, TheSameDirectoryHasTheSameIdentityByEveryName) {
  WinTempDir dir;
  dir.makeDirectory("sub");
  host::FileInfo direct, dotted;
  ASSERT_EQ(host::statPath(dir.file("sub").c_str(), direct), 0);
  ASSERT_EQ(host::statPath(dir.file("sub\\..\\sub\\.").c_str(), dotted), 0);
  EXPECT_EQ(direct.device, dotted.device);
  EXPECT_EQ(direct.inode, dotted.inode);
  host::FileInfo other;
  ASSERT_EQ(host::statPath(dir.path().c_str(), other), 0);
  EXPECT_NE(direct.inode, other.inode);
}

}  // namespace
