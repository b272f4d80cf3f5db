// Paths, drives and the status of entries on the Windows host.
#include <gtest/gtest.h>

#include <ctime>

#include "base/paths.h"
#include "platform/host.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

TEST(WinPaths, DosPathsNeedOnlyTheirSlashesTurned) {
  // In code page 932, 0x95 starts a two-byte character, which the last case below needs.
  host::detail::setTextCodePage(932);
  // A device name as the last part loses its directory and becomes upper case, so "dir/nul" gives
  // "NUL". With an extension it is left as an ordinary file name.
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

// Needs a machine that has a drive C: and no drive Q:. A path without a letter names no other
// drive.
TEST(WinPaths, OnlyADriveThatIsNotThereIsAnotherDrive) {
  EXPECT_FALSE(host::namesOtherDrive("C:\\windows"));
  EXPECT_FALSE(host::namesOtherDrive("relative"));
  EXPECT_TRUE(host::namesOtherDrive("Q:\\x"));
}

// A long path and a network path keep the start that says where they lie:
// their separators are not merged, and the "?" of "\\?\" is no wildcard.
TEST(WinPaths, LongAndNetworkPathsKeepTheirRoot) {
  struct {
    const char* path;
    int prefix;
    bool network;
    const char* expanded;
    bool wild;
  } const cases[] = {
      {"\\\\?\\C:\\users", 4, false, "\\\\?\\C:\\users", false},
      {"//?/C:/users//x", 4, false, "\\\\?\\C:\\users\\x", false},
      {"\\\\?\\C:\\users\\*.txt", 4, false, "\\\\?\\C:\\users\\*.txt", true},
      {"\\\\.\\COM1", 4, false, "\\\\.\\COM1", false},
      {"\\\\?\\UNC\\server\\share", 4, true, "\\\\?\\UNC\\server\\share", false},
      {"\\\\?\\unc/server", 4, true, "\\\\?\\unc\\server", false},
      {"\\\\?\\UNCx\\server", 4, false, "\\\\?\\UNCx\\server", false},
      {"\\\\server\\share\\dir", 2, true, "\\\\server\\share\\dir", false},
      {"//server/share", 2, true, "\\\\server\\share", false},
      {"\\\\\\x", 0, false, "\\x", false},
      {"\\\\", 0, false, "\\", false},
      {"\\x\\?", 0, false, "\\x\\?", true},
      {"C:\\a\\\\b", 0, false, "C:\\a\\b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::pathRootPrefix(c.path), c.prefix) << c.path;
    EXPECT_EQ(host::isNetworkPath(c.path), c.network) << c.path;
    String out;
    expandPath(out, c.path);
    EXPECT_STREQ(out.text(), c.expanded) << c.path;
    EXPECT_EQ(hasWildcard(c.path), c.wild) << c.path;
  }
  // The root counts only at the start of a path.
  String joined("C:\\dir");
  appendNormalizedPath(joined, "\\\\server");
  EXPECT_STREQ(joined.text(), "C:\\dir\\server");
}

// cd to "\\?\C:\..." enters "C:\..."; a network path is never entered.
TEST(WinPaths, TheCurrentDirectoryIsNeverALongOrNetworkPath) {
  WinTempDir dir;
  std::string before;
  ASSERT_EQ(host::currentDirectory(before), 0);
  host::selectDrive(dir.path()[0]);
  ASSERT_EQ(host::changeDirectory(("\\\\?\\" + dir.path()).c_str()), 0);
  std::string now;
  host::currentDirectory(now);
  EXPECT_EQ(now, dir.path());
  EXPECT_EQ(host::changeDirectory("\\\\server\\share"), -1);
  EXPECT_EQ(host::changeDirectory("\\\\?\\UNC\\server\\share"), -1);
  host::currentDirectory(now);
  EXPECT_EQ(now, dir.path());
  host::selectDrive(before[0]);
  host::changeDirectory(before.c_str());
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

// As on DOS: each drive keeps its current directory, the letter alone goes
// back to it, and cd to another drive's directory leaves the drive as it is.
TEST(WinPaths, EachDriveKeepsItsCurrentDirectory) {
  WinTempDir dir;
  dir.makeDirectory("sub");
  SavedDirectory saved;
  // Starts from a known drive, whichever one the tests were run from. The test also needs a drive
  // Z:.
  host::selectDrive('C');
  ASSERT_EQ(host::changeDirectory("C:\\windows"), 0);
  // Sets the directory of Z: only. The current one stays C:\windows until Z: is selected below,
  // and Z: then opens at the root set here.
  ASSERT_EQ(host::changeDirectory("Z:\\"), 0);
  std::string current;
  ASSERT_EQ(host::currentDirectory(current), 0);
  EXPECT_EQ(current, "C:\\windows");
  EXPECT_EQ(host::currentDriveLetter(), 'C');
  // A small letter selects the drive as well.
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
  // Set through the system, so the test does not rely on the host layer to make the file
  // read-only.
  SetFileAttributesW(dir.wide("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  host::FileInfo info;
  ASSERT_EQ(host::statPath(dir.file("file.txt").c_str(), info), 0);
  EXPECT_EQ(info.size, 5u);
  // Only these two bits are tested, since Windows may set others, such as the archive bit, on a
  // new file.
  EXPECT_EQ(info.attributes & (host::AttrDirectory | host::AttrReadOnly), 0);
  EXPECT_FALSE(info.executable);
  // A minute either way allows for the time between writing the file and reading the clock, and
  // for coarse file times.
  EXPECT_LE(std::labs(static_cast<long>(info.modified - std::time(nullptr))), 60);
  ASSERT_EQ(host::statPath(dir.file("ro.txt").c_str(), info), 0);
  EXPECT_NE(info.attributes & host::AttrReadOnly, 0);
  ASSERT_EQ(host::statPath(dir.file("sub").c_str(), info), 0);
  EXPECT_NE(info.attributes & host::AttrDirectory, 0);
  EXPECT_EQ(host::statPath(dir.file("missing").c_str(), info), -1);
  // pathExists gives 0 for a path that is there and -1 for one that is not, so its result must not
  // be used as a truth value.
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
  // Goes into "sub", out and in again, so the text of the path differs while the directory is the
  // same.
  ASSERT_EQ(host::statPath(dir.file("sub\\..\\sub\\.").c_str(), dotted), 0);
  EXPECT_EQ(direct.device, dotted.device);
  EXPECT_EQ(direct.inode, dotted.inode);
  host::FileInfo other;
  ASSERT_EQ(host::statPath(dir.path().c_str(), other), 0);
  // The parent has to differ, or an inode that was the same for every directory would pass the
  // checks above.
  EXPECT_NE(direct.inode, other.inode);
}

// The host marks no file executable: a start runs a name that carries an
// extension as it is, and a bare name with an extension of PATHEXT.
TEST(WinPaths, AProgramIsWhatAStartFindsByTheName) {
  WinTempDir dir;
  SavedVariable pathext(L"PATHEXT");
  for (const char* name : {"tool.exe", "run.cmd", "notes.txt", "data"}) dir.write(name, "");
  dir.makeDirectory("sub.exe");
  const struct {
    const wchar_t* pathext;
    const char* name;
    bool program;
  } cases[] = {
      {nullptr, "tool", true},      {nullptr, "tool.exe", true},   {nullptr, "run", true},
      {nullptr, "notes.txt", true}, {nullptr, "data", false},      {nullptr, "missing", false},
      {nullptr, "sub", false},      {nullptr, "sub.exe", false},   {L".EXE", "run", false},
      {L".EXE", "tool", true},      {L".COM;.CMD", "run", true},   {L".COM;.CMD", "tool", false},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableW(L"PATHEXT", c.pathext);
    EXPECT_EQ(host::startsAsProgram(dir.file(c.name).c_str()), c.program)
        << c.name << (c.pathext != nullptr ? " with PATHEXT set" : "");
  }
}

}  // namespace
