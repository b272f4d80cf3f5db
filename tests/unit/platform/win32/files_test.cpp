// Handles, streams and exclusive creation on the Windows host.
#include <gtest/gtest.h>

#include <io.h>

#include "platform/host.h"
#include "platform/win32/security.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

// Gets the Win32 handle behind a C library handle and tests its inherit flag. `flags` starts at
// zero, so a failed query counts as not inherited.
bool inherited(int handle) {
  DWORD flags = 0;
  GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(handle)), &flags);
  return (flags & HANDLE_FLAG_INHERIT) != 0;
}

void writeText(int handle, const std::string& text) {
  host::writeHandle(handle, text.data(), static_cast<int>(text.size()));
}

// Text mode would turn the lone "\n" into "\r\n", so both kinds of line end are written and have
// to come back unchanged. The second text has 4 bytes against 9, so anything left of the first
// would show after it.
TEST(WinFiles, WritesBytesAsTheyAreInEveryMode) {
  WinTempDir dir;
  std::string name = dir.file("out.txt");
  int handle = host::openFile(name.c_str(), host::OpenMode::Write);
  ASSERT_GE(handle, 0);
  writeText(handle, "one\ntwo\r\n");
  host::closeHandle(handle);
  EXPECT_EQ(dir.read("out.txt"), "one\ntwo\r\n");
  handle = host::openFile(name.c_str(), host::OpenMode::Write);
  writeText(handle, "new\n");
  host::closeHandle(handle);
  EXPECT_EQ(dir.read("out.txt"), "new\n") << "Write truncates";
}

// If each handle wrote at a position of its own, "b" would overwrite "a" at offset 0 and "c" would
// land at offset 1, giving "bc". Only appending at the current end gives "abc".
TEST(WinFiles, AppendWritesAtTheEndWhereverOtherHandlesLeftIt) {
  WinTempDir dir;
  std::string name = dir.file("log");
  int first = host::openFile(name.c_str(), host::OpenMode::Append);
  int second = host::openFile(name.c_str(), host::OpenMode::Append);
  writeText(first, "a");
  writeText(second, "b");
  writeText(first, "c");
  host::closeHandle(first);
  host::closeHandle(second);
  EXPECT_EQ(dir.read("log"), "abc");
}

TEST(WinFiles, OnlyForcedStandardHandlesReachChildren) {
  WinTempDir dir;
  int handle = host::openFile(dir.file("f").c_str(), host::OpenMode::Write);
  // Numbers 0 to 2 are the standard handles; from 3 up, a handle has to stay out of child
  // processes.
  ASSERT_GE(handle, 3);
  EXPECT_FALSE(inherited(handle));
  int copy = host::duplicateHandle(handle);
  ASSERT_GE(copy, 3);
  EXPECT_FALSE(inherited(copy));
  // Keeps the real standard output, which is forced back onto 1 before the handles are closed;
  // without it the rest of the test program would write into the file.
  int saved = host::duplicateHandle(1);
  ASSERT_EQ(host::forceHandle(handle, 1), 0);
  EXPECT_TRUE(inherited(1));
  ASSERT_EQ(host::forceHandle(saved, 1), 0);
  host::closeHandle(saved);
  host::closeHandle(copy);
  host::closeHandle(handle);
}

TEST(WinFiles, TheNullDeviceIsADeviceAndAFileIsNot) {
  WinTempDir dir;
  int null = host::openFile("NUL", host::OpenMode::Write);
  ASSERT_GE(null, 0);
  EXPECT_EQ(host::isDevice(null), 1);
  host::closeHandle(null);
  int file = host::openFile(dir.file("f").c_str(), host::OpenMode::Write);
  EXPECT_EQ(host::isDevice(file), 0);
  host::closeHandle(file);
}

TEST(WinFiles, TextModeReadingSkipsCarriageReturnsAndEndsAtControlZ) {
  WinTempDir dir;
  // The literal is split after \x1a because a hex escape takes every hex digit that follows, and
  // "af" would become part of it.
  dir.write("t", "one\r\ntw\ro\nlast\x1a" "after\n");
  FILE* stream = host::openStream(dir.file("t").c_str(), "r");
  ASSERT_NE(stream, nullptr);
  const char* bytes = nullptr;
  int count = 0;
  // The result tells how the line ended: 1 for a line feed, 0 for text cut off by the end, and -1
  // when nothing is left. The carriage return inside "tw\ro" is dropped like the one before a line
  // feed.
  ASSERT_EQ(host::readTextLine(stream, bytes, count), 1);
  EXPECT_EQ(std::string(bytes, count), "one");
  ASSERT_EQ(host::readTextLine(stream, bytes, count), 1);
  EXPECT_EQ(std::string(bytes, count), "two");
  ASSERT_EQ(host::readTextLine(stream, bytes, count), 0);
  EXPECT_EQ(std::string(bytes, count), "last");
  EXPECT_EQ(host::readTextLine(stream, bytes, count), -1);
  // Reading by bytes stops at the Control-Z too, although "after" still follows it in the file.
  EXPECT_EQ(host::readTextByte(stream), -1);
  fclose(stream);
}

TEST(WinFiles, StreamsAreBinary) {
  WinTempDir dir;
  FILE* stream = host::openStream(dir.file("s").c_str(), "w");
  ASSERT_NE(stream, nullptr);
  // The mode "w" has no "b", yet the line feeds have to reach the file without carriage returns.
  fputs("a\nb\n", stream);
  fclose(stream);
  EXPECT_EQ(dir.read("s"), "a\nb\n");
}

// True when a descriptor's list has one entry, for the user running the
// test, and inherits nothing.
bool grantsTheUserAlone(PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  // A list that is present but null grants everyone access, so it is refused along with a missing
  // one. SE_DACL_PROTECTED is the flag that keeps entries of the parent directory from being
  // inherited.
  if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || dacl == nullptr ||
      dacl->AceCount != 1 || !GetSecurityDescriptorControl(descriptor, &control, &revision) ||
      !(control & SE_DACL_PROTECTED))
    return false;
  void* ace = nullptr;
  HANDLE token = nullptr;
  // Stays false when any of the calls below fails, so a descriptor that could not be checked does
  // not pass.
  bool user = false;
  if (GetAce(dacl, 0, &ace) && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    unsigned char buffer[256];
    DWORD size = 0;
    // The buffer receives the TOKEN_USER and, behind it, the SID that it points to, so the
    // comparison has to happen while `buffer` exists. In the entry, SidStart is the first part of
    // the SID itself, which is why its address is passed.
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
      user = EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart,
                      reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0;
    CloseHandle(token);
  }
  return user;
}

// The three results are kept apart: 0 when the file was created, 1 when the name is taken, and -1
// for another failure, here a directory that does not exist. A caller can try another name after 1
// but not usefully after -1.
TEST(WinFiles, ExclusiveCreationTakesANameOnce) {
  WinTempDir dir;
  std::string name = dir.file("tmp1");
  EXPECT_EQ(host::createExclusive(name.c_str()), 0);
  EXPECT_EQ(host::createExclusive(name.c_str()), 1);
  EXPECT_EQ(host::createExclusive(dir.file("missing\\x").c_str()), -1);
}

// The temporary files and the history file are created with this
// descriptor. (Wine keeps no descriptor on this machine's file systems, so
// the file's own cannot be read back here.)
TEST(WinFiles, FilesForTheOwnerOnlyGrantTheUserAlone) {
  host::detail::OwnerOnly ownerOnly;
  ASSERT_NE(ownerOnly.attributes(), nullptr);
  EXPECT_TRUE(grantsTheUserAlone(ownerOnly.attributes()->lpSecurityDescriptor));
  EXPECT_FALSE(ownerOnly.attributes()->bInheritHandle);
}

}  // namespace
