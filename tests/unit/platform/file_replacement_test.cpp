#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Writes `bytes` through a replacement and commits it; the commit's result.
int replace(const std::string& path, const std::string& bytes) {
  std::string temp;
  int handle = host::createReplacement(path.c_str(), temp);
  if (handle < 0) return -2;
  bool written = host::writeHandle(handle, bytes.data(), static_cast<int>(bytes.size())) ==
                 static_cast<int>(bytes.size());
  host::closeHandle(handle);
  if (!written) return -3;
  return host::commitReplacement(temp, path.c_str());
}

// Entries of the directory other than "." and "..".
int entriesIn(const std::string& dir) {
  int n = 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return -1;
  while (dirent* entry = readdir(d))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++n;
  closedir(d);
  return n;
}

// The file may hold secrets, whatever the mode of the one it replaces.
TEST(FileReplacement, TheReplacementIsPrivateWhateverTheOldMode) {
  TempDir dir;
  mode_t oldMask = umask(022);
  EXPECT_EQ(replace(dir.file("new"), "one\n"), 0);
  EXPECT_EQ(modeOf(dir.file("new")), 0600u);
  dir.write("shared", "old\n");
  chmod(dir.file("shared").c_str(), 0644);
  EXPECT_EQ(replace(dir.file("shared"), "two\n"), 0);
  umask(oldMask);
  EXPECT_EQ(modeOf(dir.file("shared")), 0600u);
  EXPECT_EQ(dir.read("new"), "one\n");
  EXPECT_EQ(dir.read("shared"), "two\n");
  EXPECT_EQ(entriesIn(dir.path()), 2);  // no replacement left behind
}

TEST(FileReplacement, ALinkStaysALinkAndItsTargetIsReplaced) {
  TempDir dir;
  dir.write("target", "old\n");
  ASSERT_EQ(symlink("target", dir.file("link").c_str()), 0);
  EXPECT_EQ(replace(dir.file("link"), "new\n"), 0);
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report the target's type.
  lstat(dir.file("link").c_str(), &st);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.read("target"), "new\n");
}

TEST(FileReplacement, AnotherUsersLinkIsReplacedItselfNeverFollowed) {
  TempDir dir;
  dir.write("target", "old\n");
  ASSERT_EQ(symlink("target", dir.file("link").c_str()), 0);
  // Root's links count as the user's own; any other user's do not.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the link away";
  ASSERT_EQ(lchown(dir.file("link").c_str(), 61002, 61002), 0);
  EXPECT_EQ(replace(dir.file("link"), "new\n"), 0);
  struct stat st {};
  lstat(dir.file("link").c_str(), &st);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir.read("target"), "old\n");
  EXPECT_EQ(dir.read("link"), "new\n");
}

TEST(FileReplacement, AFailedRenameLeavesTheFileAndNoReplacement) {
  TempDir dir;
  mkdir(dir.file("sub").c_str(), 0700);
  dir.write("sub/x", "");
  // A directory that is not empty cannot be renamed over.
  EXPECT_EQ(replace(dir.file("sub"), "text\n"), -1);
  // Just sub is counted, as the count does not descend; a leftover replacement beside it would
  // make 2.
  EXPECT_EQ(entriesIn(dir.path()), 1);
  EXPECT_EQ(replace(dir.file("missing/file"), "text\n"), -2);
}

TEST(FileReplacement, StampsTellAChangedOrReplacedFile) {
  TempDir dir;
  EXPECT_FALSE(host::stampOfPath(dir.file("f").c_str()).exists);
  dir.write("f", "abc\n");
  host::FileStamp first = host::stampOfPath(dir.file("f").c_str());
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first, host::stampOfPath(dir.file("f").c_str()));
  int handle = host::openFile(dir.file("f").c_str(), host::OpenMode::Read);
  EXPECT_EQ(host::stampOfHandle(handle), first);
  host::closeHandle(handle);
  ASSERT_EQ(replace(dir.file("f"), "abc\n"), 0);  // same bytes, another file
  EXPECT_NE(host::stampOfPath(dir.file("f").c_str()), first);
}

TEST(FileReplacement, LockCreatesAMissingFilePrivately) {
  TempDir dir;
  mode_t oldMask = umask(0);
  bool created = false;
  int lock = host::lockFile(dir.file("h").c_str(), created);
  umask(oldMask);
  ASSERT_GE(lock, 0);
  EXPECT_TRUE(created);
  EXPECT_EQ(modeOf(dir.file("h")), 0600u);
  host::unlockFile(lock);
  lock = host::lockFile(dir.file("h").c_str(), created);
  // The first call left this true, so the second must have set it to false.
  EXPECT_FALSE(created);
  host::unlockFile(lock);
  EXPECT_EQ(host::lockFile(dir.file("missing/h").c_str(), created), -1);
}

// A child process waits for the lock the test holds and, once it has it,
// reports the inode it locked through a pipe.
TEST(FileReplacement, ALockWaitsForItsHolderAndFollowsAReplacedFile) {
  TempDir dir;
  dir.write("h", "old\n");
  bool created = false;
  int lock = host::lockFile(dir.file("h").c_str(), created);
  ASSERT_GE(lock, 0);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  pid_t child = fork();
  if (child == 0) {
    close(lock);  // the lock belongs to the open file, which the child shares
    bool made = false;
    int held = host::lockFile(dir.file("h").c_str(), made);
    uint64_t inode = held >= 0 ? host::stampOfHandle(held).inode : 0;
    ssize_t ignored = write(channel[1], &inode, sizeof inode);
    (void)ignored;
    // _exit runs no destructors; returning from the test here would delete the directory the
    // parent still uses.
    _exit(0);
  }
  // With the parent's copy closed, a child that dies without writing gives end of file at the last
  // read instead of blocking it forever.
  close(channel[1]);
  usleep(100 * 1000);
  // An empty pipe now gives -1 at once, so the check below cannot hang.
  fcntl(channel[0], F_SETFL, O_NONBLOCK);
  uint64_t inode = 0;
  EXPECT_EQ(read(channel[0], &inode, sizeof inode), -1);  // still waiting
  // The path now names a new inode while the held lock is still on the old one, so the child must
  // end up with the new file, not the one it first waited for.
  ASSERT_EQ(replace(dir.file("h"), "new\n"), 0);
  uint64_t replaced = host::stampOfPath(dir.file("h").c_str()).inode;
  host::unlockFile(lock);
  fcntl(channel[0], F_SETFL, 0);
  EXPECT_EQ(read(channel[0], &inode, sizeof inode), static_cast<ssize_t>(sizeof inode));
  EXPECT_EQ(inode, replaced);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace
