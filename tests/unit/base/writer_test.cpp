#include "base/writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "base/handles.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

// Keeps what it is given, to look at the calls a helper makes.
class RecordingWriter : public Writer {
 public:
  Writer& write(const char* s) override {
    text += s;
    ++writes;
    return *this;
  }
  Writer& put(char c) override {
    text += c;
    return *this;
  }
  std::string text;
  int writes = 0;
};

TEST(Writer, WriteNumberWritesTheDecimalFormOnce) {
  const std::pair<int16_t, const char*> cases[] = {
      {0, "0"}, {42, "42"}, {-5, "-5"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const auto& [number, expected] : cases) {
    RecordingWriter writer;
    Writer& returned = writeNumber(writer, number);
    EXPECT_EQ(&returned, &writer);
    EXPECT_EQ(writer.text, expected);
    EXPECT_EQ(writer.writes, 1);
  }
}

TEST(Writer, BaseWriterIsNoTerminal) {
  RecordingWriter writer;
  EXPECT_EQ(writer.isTerminal(), 0);
}

TEST(StdioWriter, WritesAndPutsThroughTheStreamInOrder) {
  TempDir dir;
  FILE* stream = fopen(dir.file("out").c_str(), "w");
  ASSERT_NE(stream, nullptr);
  {
    StdioWriter writer(stream);
    writer.write("ab").put('\n').put('c').write("");
    EXPECT_EQ(writer.isTerminal(), 0);
  }
  // The writer does not own the stream: it is still usable.
  EXPECT_EQ(fputc('d', stream), 'd');
  fclose(stream);
  EXPECT_EQ(dir.read("out"), "ab\ncd");
}

TEST(StdioWriter, CharacterDeviceIsATerminal) {
  FILE* stream = fopen("/dev/null", "w");
  ASSERT_NE(stream, nullptr);
  StdioWriter writer(stream);
  EXPECT_NE(writer.isTerminal(), 0);
  fclose(stream);
}

// Standard output is a log and a built-in appends to that log: each one's
// bytes arrive in the order written, and writes to one of them in a row stay
// buffered.
TEST(OutputOrder, BufferedOutputIsFlushedWhenAnotherWriterWrites) {
  TempDir dir;
  std::string path = dir.file("log");
  std::string whileBuffered, beforeAppending, afterThird;
  fflush(stdout);
  {
    HandleCapture capture(1, path, O_WRONLY | O_CREAT | O_APPEND);
    StdioWriter log(stdout);
    log.write("first ");
    log.write("line\n");
    whileBuffered = dir.read("log");
    {
      HandleWriter appended(path.c_str(), "a");
      beforeAppending = dir.read("log");
      appended.write("second\n");
      log.write("third\n");
      afterThird = dir.read("log");
    }
    log.write("fourth\n");
    fflush(stdout);
  }
  EXPECT_EQ(whileBuffered, "");
  EXPECT_EQ(beforeAppending, "first line\n");
  EXPECT_EQ(afterThird, "first line\nsecond\r\n");
  EXPECT_EQ(dir.read("log"), "first line\nsecond\r\nthird\nfourth\n");
}

// ---- HandleWriter ---------------------------------------------------------------

TEST(HandleWriter, PutStoresBytesAndLineFeedsAsCrLf) {
  TempDir dir;
  {
    HandleWriter writer(dir.file("out").c_str(), "w");
    ASSERT_NE(writer.handleValue(), -1);
    writer.put('x').put('\n').write("a\nb\n\n");
    EXPECT_EQ(writer.isTerminal(), 0);
  }
  EXPECT_EQ(dir.read("out"), "x\r\na\r\nb\r\n\r\n");
}

TEST(HandleWriter, WritesInBlocksOf128AndFlushesTheRestWhenDestroyed) {
  TempDir dir;
  std::string path = dir.file("out");
  std::string text(200, 'q');
  {
    HandleWriter writer(path.c_str(), "w");
    writer.write(text.c_str());
    EXPECT_EQ(fileSize(path), 128);
  }
  EXPECT_EQ(fileSize(path), 200);
  EXPECT_EQ(dir.read("out"), text);
}

TEST(HandleWriter, CrLfMayStraddleABlock) {
  TempDir dir;
  std::string path = dir.file("out");
  std::string text(127, 'a');
  {
    HandleWriter writer(path.c_str(), "w");
    writer.write(text.c_str()).put('\n');
    EXPECT_EQ(fileSize(path), 128);  // the CR went with the first block
  }
  EXPECT_EQ(dir.read("out"), text + "\r\n");
}

TEST(HandleWriter, AppendModeKeepsTheOldContents) {
  TempDir dir;
  dir.write("out", "old\r\n");
  { HandleWriter(dir.file("out").c_str(), "a").write("new\n"); }
  EXPECT_EQ(dir.read("out"), "old\r\nnew\r\n");
}

TEST(HandleWriter, UnopenedWriterDropsItsOutput) {
  TempDir dir;
  std::string path = dir.file("no/such/dir/out");
  {
    HandleWriter writer(path.c_str(), "w");
    EXPECT_EQ(writer.handleValue(), -1);
    writer.write(std::string(300, 'z').c_str()).put('\n');
    EXPECT_EQ(writer.isTerminal(), 0);
  }
  EXPECT_EQ(fileSize(path), -1);
}

// Every write fails on a full device; the first failure is remembered with
// the host's reason and reported once, with the name, when it closes.
TEST(HandleWriter, FailedWritesAreReportedOnceWithTheNameAndTheReason) {
  HandleWriter writer("/dev/full", "w");
  ASSERT_NE(writer.handleValue(), -1);
  EXPECT_EQ(writer.error(), 0);
  writer.write(std::string(300, 'z').c_str());  // two blocks go out and fail
  EXPECT_EQ(writer.error(), ENOSPC);
  RecordingWriter messages;
  EXPECT_EQ(writer.closeAndReport(messages), -1);
  const std::string report = "/dev/full: " + std::string(std::strerror(ENOSPC)) + "\n";
  EXPECT_EQ(messages.text, report);
  EXPECT_EQ(writer.closeAndReport(messages), -1);
  EXPECT_EQ(messages.text, report);  // nothing more after the first report
}

TEST(HandleWriter, ASuccessfulCloseReportsNothing) {
  TempDir dir;
  HandleWriter writer(dir.file("out").c_str(), "w");
  writer.write("text\n");
  RecordingWriter messages;
  EXPECT_EQ(writer.closeAndReport(messages), 0);
  EXPECT_EQ(messages.text, "");
  EXPECT_EQ(dir.read("out"), "text\r\n");
}

TEST(HandleWriter, DeviceIsATerminal) {
  HandleWriter writer("NUL", "w");
  ASSERT_NE(writer.handleValue(), -1);
  EXPECT_NE(writer.isTerminal(), 0);
}

// ---- PipeWriter -----------------------------------------------------------------

bool directoryIsEmpty(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return false;
  int entries = 0;
  while (struct dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++entries;
  closedir(d);
  return entries == 0;
}

// A host pipe whose read end the test reads; the write end goes to a
// PipeWriter.
struct TestPipe {
  TestPipe() { EXPECT_EQ(host::makePipe(readEnd, writeEnd), 0); }
  ~TestPipe() { closeReader(); }
  void closeReader() {
    if (readEnd >= 0) ::close(readEnd);
    readEnd = -1;
  }
  // What the pipe holds now, up to its end once every writer closed.
  std::string drain() {
    std::string text;
    char block[4096];
    for (ssize_t got; (got = ::read(readEnd, block, sizeof block)) > 0;) text.append(block, got);
    return text;
  }
  int readEnd = -1;
  int writeEnd = -1;
};

TEST(PipeWriter, CarriesTheWholeOutputAndEndsItsReadersInputAtClose) {
  TempDir temp;
  ScopedEnv env;
  env.set("TEMP", temp.path().c_str());
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
  TestPipe ends;
  PipeWriter pipe(ends.writeEnd);
  ASSERT_TRUE(pipe.isOpen());
  EXPECT_EQ(pipe.handle(), ends.writeEnd);
  pipe.write(text.c_str()).put('!');
  pipe.close();
  EXPECT_FALSE(pipe.isOpen());
  EXPECT_EQ(pipe.handle(), -1);
  EXPECT_EQ(ends.drain(), text + "!");
  EXPECT_FALSE(pipe.readerGone());
  EXPECT_TRUE(directoryIsEmpty(temp.path()));
}

// Standard output may point at the pipe while a built-in runs: what the
// writer holds reaches the pipe before a program writes there.
TEST(PipeWriter, PendingOutputIsFlushedBeforeAProgramStarts) {
  TestPipe ends;
  PipeWriter pipe(ends.writeEnd);
  pipe.write("first\n");
  flushPendingOutput();
  char block[16];
  ssize_t got = ::read(ends.readEnd, block, sizeof block);
  EXPECT_EQ(std::string(block, got > 0 ? got : 0), "first\n");
}

// SIGPIPE keeps its default in the tests: a write that raised it would
// end the test program.
TEST(PipeWriter, ReaderThatWentEndsTheFeedQuietly) {
  EXPECT_FALSE(pipeFeedEnded());
  TestPipe outerEnds;
  PipeWriter outer(outerEnds.writeEnd);
  {
    TestPipe innerEnds;
    PipeWriter inner(innerEnds.writeEnd);
    EXPECT_FALSE(pipeFeedEnded());
    outerEnds.closeReader();
    // Seen before anything is written, and by the feed inside it.
    EXPECT_TRUE(outer.readerGone());
    EXPECT_FALSE(inner.readerGone());
    EXPECT_TRUE(pipeFeedEnded());
    inner.write("kept\n");
    inner.close();
    EXPECT_EQ(innerEnds.drain(), "kept\n");
  }
  std::string block(100000, 'x');
  outer.write(block.c_str()).put('\n');
  flushPendingOutput();
  outer.write("dropped");
  outer.close();
  EXPECT_TRUE(pipeFeedEnded());
}

TEST(PipeWriter, FeedEndsWithItsWriter) {
  {
    TestPipe ends;
    PipeWriter pipe(ends.writeEnd);
    ends.closeReader();
    pipe.write(std::string(100000, 'x').c_str());
    flushPendingOutput();
    EXPECT_TRUE(pipeFeedEnded());
  }
  EXPECT_FALSE(pipeFeedEnded());
}

}  // namespace
