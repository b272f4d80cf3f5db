// Files replaced whole, the lock around it, and the stamps that tell a
// change.
#include <gtest/gtest.h>

#include <io.h>

#include "platform/host.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

// Writes `bytes` through a replacement of `name` and commits it.
int replace(const std::string& name, const std::string& bytes) {
  // createReplacement puts the name of the temporary file in `temp`, which commitReplacement needs
  // later. A negative handle means that there is nothing to commit, and it comes back as -1, the
  // value a failed commit gives.
  std::string temp;
  int handle = host::createReplacement(name.c_str(), temp);
  if (handle < 0) return -1;
  host::writeHandle(handle, bytes.data(), static_cast<int>(bytes.size()));
  // The temporary file is closed before the commit, so no handle of this function is still open on
  // it when it takes the place of `name`.
  host::closeHandle(handle);
  return host::commitReplacement(temp, name.c_str());
}

TEST(FileReplacement, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  WinTempDir dir;
  dir.write("hist", "old\r\n");
  ASSERT_EQ(replace(dir.file("hist"), "new\r\n"), 0);
  EXPECT_EQ(dir.read("hist"), "new\r\n");
  host::FileInfo entry;
  host::DirSearch* search = host::findFirst(dir.file("hist.??????").c_str(), 0, entry);
  // A null search means that no name matched the pattern; otherwise the message shows the name
  // that was left behind.
  EXPECT_EQ(search, nullptr) << entry.name;
  host::findClose(search);
}

TEST(FileReplacement, CreatesAFileThatWasNotThere) {
  WinTempDir dir;
  ASSERT_EQ(replace(dir.file("new"), "text"), 0);
  EXPECT_EQ(dir.read("new"), "text");
}

TEST(FileReplacement, ReplacesAFileNamedRelatively) {
  WinTempDir dir;
  // Declared after `dir` and so destroyed before it: the process leaves the directory first,
  // because Windows does not remove one that is a current directory.
  SavedDirectory saved;
  // The drive is selected first, since changing to a directory on another drive leaves the current
  // drive as it is, and "hist" would then be looked up there.
  host::selectDrive(dir.path()[0]);
  ASSERT_EQ(host::changeDirectory(dir.path().c_str()), 0);
  dir.write("hist", "old");
  ASSERT_EQ(replace("hist", "new"), 0);
  EXPECT_EQ(dir.read("hist"), "new");
}

// The history is saved under the lock, and read again through another
// handle when it changed meanwhile.
TEST(FileReplacement, TheLockedFileStaysReadableAndReplaceable) {
  WinTempDir dir;
  dir.write("hist", "old");
  // Starts as the opposite of the expected answer, so the check below also proves that lockFile
  // sets it.
  bool created = true;
  int lock = host::lockFile(dir.file("hist").c_str(), created);
  ASSERT_GE(lock, 0);
  EXPECT_FALSE(created);
  // Both the read and the replacement open handles of their own while `lock` is still held.
  EXPECT_EQ(dir.read("hist"), "old");
  EXPECT_EQ(replace(dir.file("hist"), "new"), 0);
  host::unlockFile(lock);
  EXPECT_EQ(dir.read("hist"), "new");
}

TEST(FileReplacement, TheLockCreatesAMissingFileAndSaysSo) {
  WinTempDir dir;
  bool created = false;
  int lock = host::lockFile(dir.file("hist").c_str(), created);
  ASSERT_GE(lock, 0);
  EXPECT_TRUE(created);
  host::unlockFile(lock);
  // Unlocking leaves the file that the lock created in place.
  EXPECT_EQ(host::pathExists(dir.file("hist").c_str()), 0);
}

TEST(FileReplacement, StampsTellAChangedOrReplacedFile) {
  WinTempDir dir;
  dir.write("a", "one");
  host::FileStamp before = host::stampOfPath(dir.file("a").c_str());
  EXPECT_TRUE(before.exists);
  EXPECT_EQ(before.size, 3u);
  EXPECT_EQ(host::stampOfPath(dir.file("a").c_str()), before);
  // The new file has the same three bytes, so the size cannot tell the two apart and the stamp has
  // to differ in something else.
  ASSERT_EQ(replace(dir.file("a"), "one"), 0);
  EXPECT_NE(host::stampOfPath(dir.file("a").c_str()), before);
  EXPECT_FALSE(host::stampOfPath(dir.file("missing").c_str()).exists);
  int handle = host::openFile(dir.file("a").c_str(), host::OpenMode::Read);
  EXPECT_EQ(host::stampOfHandle(handle), host::stampOfPath(dir.file("a").c_str()));
  host::closeHandle(handle);
}

TEST(FileReplacement, AFailedCommitKeepsTheFileAndRemovesTheReplacement) {
  WinTempDir dir;
  // A directory already has the target's name, so the temporary file can be created but the commit
  // has to fail.
  dir.makeDirectory("target");
  std::string temp;
  int handle = host::createReplacement(dir.file("target").c_str(), temp);
  ASSERT_GE(handle, 0);
  host::closeHandle(handle);
  EXPECT_EQ(host::commitReplacement(temp, dir.file("target").c_str()), -1);
  EXPECT_EQ(host::pathExists(temp.c_str()), -1);
  EXPECT_EQ(host::pathExists(dir.file("target").c_str()), 0);
}

}  // namespace
