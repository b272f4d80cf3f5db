#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

bool closesOnExec(int handle) { return (fcntl(handle, F_GETFD) & FD_CLOEXEC) != 0; }

// Bytes read through readTextByte until the first -1, then one more call.
std::vector<int> textBytes(FILE* stream) {
  std::vector<int> out;
  int c;
  while ((c = host::readTextByte(stream)) != -1) out.push_back(c);
  out.push_back(c);
  // One more read past the end shows that the end lasts, so each expected list finishes with two
  // -1.
  out.push_back(host::readTextByte(stream));
  return out;
}

TEST(TextRead, SkipsEveryCarriageReturnAndStopsAtControlZ) {
  TempDir dir;
  // Traced: a, CR dropped, newline, b, CR dropped, c, CR dropped, then 0x1A ends the text before
  // d. The literal is split because d would otherwise be read as a hex digit of the escape.
  dir.write("t", "a\r\nb\rc\r\x1A" "d\n");
  FILE* f = host::openStream(dir.file("t").c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(textBytes(f), (std::vector<int>{'a', '\n', 'b', 'c', -1, -1}));
  EXPECT_EQ(host::readTextByte(f), -1);
  EXPECT_NE(feof(f), 0);
  fclose(f);
}

TEST(TextRead, EndsAtTheRealEndAndPassesHighBytes) {
  TempDir dir;
  dir.write("t", "\xff\x01");
  FILE* f = host::openStream(dir.file("t").c_str(), "r");
  ASSERT_NE(f, nullptr);
  // 0xFF must arrive as 255; as a signed char it would be -1 and look like the end.
  EXPECT_EQ(textBytes(f), (std::vector<int>{0xFF, 0x01, -1, -1}));
  fclose(f);
}

TEST(TextRead, ControlZOnAPipeStaysTheEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "x\x1Ay", 3), 3);
  close(ends[1]);
  FILE* f = fdopen(ends[0], "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(textBytes(f), (std::vector<int>{'x', -1, -1}));
  // y still follows, and a pipe cannot be moved to its end by seeking, so the end has to be kept
  // by other means.
  EXPECT_EQ(host::readTextByte(f), -1);
  fclose(f);
}

class ExclusiveCreate : public ::testing::Test {
 protected:
  // This mask turns a requested 0600 into 0400 (0600 & ~0277), so the 0600 expected below needs a
  // mode set apart from the umask.
  void SetUp() override { oldMask = umask(0277); }
  void TearDown() override { umask(oldMask); }
  mode_t oldMask = 0;
  // Built before SetUp narrows the mask; under 0277 the directory would lose owner write, and an
  // ordinary user could create nothing in it.
  TempDir dir;
};

TEST_F(ExclusiveCreate, CreatesOnceWithModeOwnerReadWrite) {
  std::string name = dir.file("t1");
  EXPECT_EQ(host::createExclusive(name.c_str()), 0);
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(host::createExclusive(name.c_str()), 1);
}

TEST_F(ExclusiveCreate, DoesNotFollowAPlantedLink) {
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("t2").c_str()), 0);
  EXPECT_EQ(host::createExclusive(dir.file("t2").c_str()), 1);
  // The link dangles, so a create that followed it would have made victim.
  EXPECT_EQ(access(dir.file("victim").c_str(), F_OK), -1);
}

TEST_F(ExclusiveCreate, OtherFailuresGiveMinusOne) {
  EXPECT_EQ(host::createExclusive(dir.file("no/such/t3").c_str()), -1);
}

// A temporary file made through the host, removed through it at the end.
class KeptTemporaryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("victim", "secret");
    ASSERT_EQ(host::createExclusive(dosName.c_str()), 0);
  }
  void TearDown() override { host::removeFile(dosName.c_str()); }

  int open(host::OpenMode mode) { return host::openFile(dosName.c_str(), mode); }
  void write(host::OpenMode mode, const std::string& bytes) {
    int h = open(mode);
    ASSERT_GE(h, 0);
    EXPECT_EQ(host::writeHandle(h, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    host::closeHandle(h);
  }

  TempDir dir;
  std::string hostName = dir.file("12345");
  std::string dosName = "C:" + dir.path() + "\\12345";
};

TEST_F(KeptTemporaryFile, WritesAppendsReadsAndIsRemoved) {
  write(host::OpenMode::Write, "first text");
  write(host::OpenMode::Write, "ab");
  write(host::OpenMode::Append, "c");
  EXPECT_EQ(dir.read("12345"), "abc");
  FILE* stream = host::openStream(dosName.c_str(), "w");
  ASSERT_NE(stream, nullptr);
  fputs("from a stream", stream);
  fclose(stream);
  stream = host::openStream(dosName.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  char line[32] = {};
  EXPECT_NE(fgets(line, sizeof line, stream), nullptr);
  fclose(stream);
  EXPECT_STREQ(line, "from a stream");
  // Its host name is the same file.
  int h = host::openFile(hostName.c_str(), host::OpenMode::Read);
  EXPECT_GE(h, 0);
  host::closeHandle(h);

  ASSERT_EQ(host::removeFile(dosName.c_str()), 0);
  EXPECT_EQ(access(hostName.c_str(), F_OK), -1);
  // Once removed the name is an ordinary one again.
  write(host::OpenMode::Write, "new");
  EXPECT_EQ(dir.read("12345"), "new");
}

// What another user with write access to the directory may leave under the
// name between its creation and its next open.
struct Swap {
  const char* what;
  void (*make)(const TempDir& dir, const std::string& name);
};

const Swap Swaps[] = {
    {"a symlink to the victim",
     [](const TempDir& dir, const std::string& name) {
       unlink(name.c_str());
       ASSERT_EQ(symlink(dir.file("victim").c_str(), name.c_str()), 0);
     }},
    {"a hard link to the victim",
     [](const TempDir& dir, const std::string& name) {
       unlink(name.c_str());
       ASSERT_EQ(link(dir.file("victim").c_str(), name.c_str()), 0);
     }},
    {"a second name for the file made",
     [](const TempDir& dir, const std::string& name) {
       ASSERT_EQ(link(name.c_str(), dir.file("kept-by-other").c_str()), 0);
       dir.write("12345", "planted");
     }},
    {"another file with the planted text",
     [](const TempDir& dir, const std::string& name) {
       dir.write("planted", "planted");
       ASSERT_EQ(rename(dir.file("planted").c_str(), name.c_str()), 0);
     }},
    {"a FIFO, which must not block the open",
     [](const TempDir&, const std::string& name) {
       unlink(name.c_str());
       ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
     }},
    {"nothing", [](const TempDir&, const std::string& name) { unlink(name.c_str()); }},
};

TEST(SwappedTemporaryFile, IsNeitherWrittenNorRead) {
  for (const Swap& swap : Swaps) {
    SCOPED_TRACE(swap.what);
    TempDir here;
    here.write("victim", "secret");
    std::string name = here.file("12345");
    std::string dos = "C:" + here.path() + "\\12345";
    ASSERT_EQ(host::createExclusive(dos.c_str()), 0);
    swap.make(here, name);
    struct stat before {};
    bool present = lstat(name.c_str(), &before) == 0;
    for (host::OpenMode mode : {host::OpenMode::Write, host::OpenMode::Append, host::OpenMode::Read})
      EXPECT_EQ(host::openFile(dos.c_str(), mode), -1);
    for (const char* mode : {"w", "a", "r"}) EXPECT_EQ(host::openStream(dos.c_str(), mode), nullptr) << mode;
    EXPECT_EQ(here.read("victim"), "secret");
    struct stat after {};
    EXPECT_EQ(lstat(name.c_str(), &after) == 0, present) << "the open created the name";
    if (present && S_ISREG(after.st_mode)) {
      EXPECT_EQ(after.st_size, before.st_size);
    }
    // A name whose file went without the shell is forgotten all the same.
    host::removeFile(dos.c_str());
  }
}

// A name that was kept and lost its file may be made again; the new file
// is the one opened.
TEST_F(KeptTemporaryFile, ANameMadeAgainIsTheNewFile) {
  ASSERT_EQ(unlink(hostName.c_str()), 0);
  ASSERT_EQ(host::createExclusive(dosName.c_str()), 0);
  write(host::OpenMode::Write, "again");
  EXPECT_EQ(dir.read("12345"), "again");
}

TEST(OpenFile, ModesTruncateAppendAndRead) {
  TempDir dir;
  std::string name = "C:" + dir.path() + "\\f";
  EXPECT_EQ(host::openFile(name.c_str(), host::OpenMode::Read), -1);

  int h = host::openFile(name.c_str(), host::OpenMode::Append);
  ASSERT_GE(h, 0);
  EXPECT_EQ(host::writeHandle(h, "abc", 3), 3);
  EXPECT_EQ(host::closeHandle(h), 0);
  h = host::openFile(name.c_str(), host::OpenMode::Append);
  EXPECT_EQ(host::writeHandle(h, "de", 2), 2);
  host::closeHandle(h);
  EXPECT_EQ(dir.read("f"), "abcde");

  h = host::openFile(name.c_str(), host::OpenMode::Write);
  EXPECT_EQ(host::writeHandle(h, "x", 1), 1);
  host::closeHandle(h);
  EXPECT_EQ(dir.read("f"), "x");

  h = host::openFile(name.c_str(), host::OpenMode::Read);
  ASSERT_GE(h, 0);
  EXPECT_EQ(host::writeHandle(h, "y", 1), -1);
  host::closeHandle(h);
  EXPECT_EQ(host::openFile(nullptr, host::OpenMode::Read), -1);
}

// Two handles appending to one file: neither overwrites what the other
// wrote, as when the shell and a program both append to a log.
TEST(OpenFile, AppendingHandlesNeverOverwriteEachOther) {
  TempDir dir;
  std::string name = "C:" + dir.path() + "\\log";
  int first = host::openFile(name.c_str(), host::OpenMode::Append);
  int second = host::openFile(name.c_str(), host::OpenMode::Append);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // With separate offsets and no append mode, b would land on a and c would follow it, leaving bc
  // instead of abc.
  EXPECT_EQ(host::writeHandle(first, "a", 1), 1);
  EXPECT_EQ(host::writeHandle(second, "b", 1), 1);
  EXPECT_EQ(host::writeHandle(first, "c", 1), 1);
  host::closeHandle(first);
  host::closeHandle(second);
  EXPECT_EQ(dir.read("log"), "abc");
}

TEST(OpenFile, CreatedFilesGetTheUmaskMode) {
  TempDir dir;
  mode_t old = umask(022);
  host::closeHandle(host::openFile(dir.file("m").c_str(), host::OpenMode::Write));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(dir.file("m").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Handles, OnlyForcedStandardHandlesReachChildren) {
  TempDir dir;
  int h = host::openFile(dir.file("f").c_str(), host::OpenMode::Write);
  ASSERT_GE(h, 0);
  EXPECT_TRUE(closesOnExec(h));
  FILE* stream = host::openStream(dir.file("f").c_str(), "r");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(closesOnExec(host::streamHandle(stream)));
  fclose(stream);

  int saved = host::duplicateHandle(2);
  // At least 3 keeps the copy clear of the standard handles 0 to 2.
  ASSERT_GE(saved, 3);
  EXPECT_TRUE(closesOnExec(saved));
  ASSERT_EQ(host::forceHandle(h, 2), 0);
  EXPECT_FALSE(closesOnExec(2));
  ASSERT_EQ(host::forceHandle(saved, 2), 0);
  EXPECT_FALSE(closesOnExec(2));
  host::closeHandle(saved);
  // Forcing a handle onto itself still makes it reach children.
  ASSERT_EQ(host::forceHandle(h, h), 0);
  // dup2 onto the same number changes nothing, so the close-on-exec flag has to be cleared
  // separately.
  EXPECT_FALSE(closesOnExec(h));
  host::closeHandle(h);
  EXPECT_EQ(host::duplicateHandle(-1), -1);
  EXPECT_EQ(host::forceHandle(-1, 5), -1);
}

TEST(Handles, SeekToEndAndDeviceTest) {
  TempDir dir;
  dir.write("f", "abc");
  int h = host::openFile(dir.file("f").c_str(), host::OpenMode::Read);
  ASSERT_GE(h, 0);
  EXPECT_EQ(host::seekToEnd(h), 0);
  EXPECT_EQ(lseek(h, 0, SEEK_CUR), 3);
  EXPECT_EQ(host::isDevice(h), 0);
  host::closeHandle(h);
  EXPECT_EQ(host::seekToEnd(-1), -1);

  int nul = host::openFile("C:\\any\\dir\\NUL", host::OpenMode::Write);
  ASSERT_GE(nul, 0);
  EXPECT_NE(host::isDevice(nul), 0);
  EXPECT_EQ(host::writeHandle(nul, "x", 1), 1);
  host::closeHandle(nul);
}

}  // namespace
