/*
 * Checks how readLine cuts a stream into lines and how the readers behave at the end of a file, on
 * failed opens and on pipes. Most tests write exact bytes to a temporary file, read it through a
 * FileReader and compare each result together with its text. The result is the length of the line,
 * so 0 is an empty line and only -1 means the end.
 */
#include "base/reader.h"

#include <gtest/gtest.h>

#include "tests/unit/base/stream_fixtures.h"

namespace {

struct LineResult {
  int result;
  std::string text;
  bool operator==(const LineResult& o) const { return result == o.result && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const LineResult& r) {
  return os << "(" << r.result << ", \"" << r.text << "\")";
}

// Every readLine result up to and including the first -1.
std::vector<LineResult> readAll(Reader& reader) {
  std::vector<LineResult> out;
  String line;
  // The limit keeps a reader that never reports its end from looping forever; the comparison then
  // fails on the extra entries.
  for (int guard = 0; guard < 20; ++guard) {
    int result = readLine(reader, line);
    out.push_back({result, line.text()});
    if (result == -1) break;
  }
  return out;
}

struct ReadCase {
  const char* label;
  // A std::string rather than a C string, so that a case can contain a NUL byte; that case passes
  // its length of 6 explicitly.
  std::string bytes;
  std::vector<LineResult> expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadLineCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLineCases, GivesTheLinesOfTheFile) {
  TempDir dir;
  dir.write("in.txt", GetParam().bytes);
  FileReader reader(dir.file("in.txt").c_str());
  EXPECT_EQ(readAll(reader), GetParam().expected);
}

// Carriage returns, NUL and FF bytes are dropped and not counted, so "x\ry" gives 2 and "xy".
// Ctrl-Z ends the file, but text before it on the same line is still delivered: " tw" comes back
// with 3, and then -1. Literals are split after some hex escapes because letters such as "abc"
// would otherwise be read as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReadLineCases,
    ::testing::Values(
        ReadCase{"CrLfLines", "a\r\nb", {{1, "a"}, {1, "b"}, {-1, ""}}},
        ReadCase{"CrInsideLineSkipped", "x\ry\n", {{2, "xy"}, {-1, ""}}},
        ReadCase{"EmptyLinesGiveZero", "a\n\n\r\nb\n",
                 {{1, "a"}, {0, ""}, {0, ""}, {1, "b"}, {-1, ""}}},
        ReadCase{"ControlZEndsTheFile", "one\n tw\x1Ao\nthree\n",
                 {{3, "one"}, {3, " tw"}, {-1, ""}}},
        ReadCase{"LeadingControlZ", "\x1A" "abc\n", {{-1, ""}}},
        ReadCase{"NulAndFFDropped", std::string("a\0b\xFF" "c\n", 6), {{3, "abc"}, {-1, ""}}},
        ReadCase{"EmptyFile", "", {{-1, ""}}},
        ReadCase{"HighBytesKept", "\x81\x40\xFE\n", {{3, "\x81\x40\xFE"}, {-1, ""}}}),
    [](const ::testing::TestParamInfo<ReadCase>& tested) { return tested.param.label; });

TEST(Reader, EndStaysTheEnd) {
  TempDir dir;
  dir.write("in.txt", "last\n");
  FileReader reader(dir.file("in.txt").c_str());
  String line;
  EXPECT_EQ(readLine(reader, line), 4);
  EXPECT_EQ(readLine(reader, line), -1);
  EXPECT_TRUE(line.empty());
  EXPECT_EQ(readLine(reader, line), -1);
  EXPECT_TRUE(reader.atEnd());
}

TEST(Reader, ReadLineEmptiesTheLineFirst) {
  TempDir dir;
  dir.write("in.txt", "");
  FileReader reader(dir.file("in.txt").c_str());
  // Old text in the line must vanish even when there is nothing to read, so a caller never takes
  // the previous line for a new one.
  String line("old text");
  EXPECT_EQ(readLine(reader, line), -1);
  EXPECT_TRUE(line.empty());
}

TEST(Reader, MissingFileIsAtItsEnd) {
  TempDir dir;
  FileReader reader;
  EXPECT_EQ(reader.open(dir.file("missing").c_str()), -1);
  EXPECT_EQ(reader.file(), nullptr);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.getChar(), -1);
  String line("x");
  EXPECT_EQ(readLine(reader, line), -1);
  EXPECT_TRUE(line.empty());
}

TEST(Reader, OpenSwitchesToAnotherFile) {
  TempDir dir;
  dir.write("one", "first\nrest\n");
  dir.write("two", "second\n");
  FileReader reader(dir.file("one").c_str());
  String line;
  // Only the first line is taken, leaving "rest" unread; after the switch nothing of it may appear
  // before "second".
  ASSERT_EQ(readLine(reader, line), 5);
  ASSERT_EQ(reader.open(String(dir.file("two").c_str())), 0);
  EXPECT_EQ(readAll(reader), (std::vector<LineResult>{{6, "second"}, {-1, ""}}));
  // A failed open leaves nothing open, not the previous file.
  EXPECT_EQ(reader.open(dir.file("missing").c_str()), -1);
  EXPECT_TRUE(reader.atEnd());
}

TEST(Reader, DosPathsAreAccepted) {
  TempDir dir;
  dir.write("in.txt", "dos\n");
  FileReader reader(dosPath(dir.file("in.txt")).c_str());
  String line;
  EXPECT_EQ(readLine(reader, line), 3);
  EXPECT_STREQ(line.text(), "dos");
}

TEST(Reader, NullStreamReadsNothing) {
  StdioReader reader(nullptr);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.getChar(), -1);
}

// A pipe cannot seek past a Ctrl-Z; the end must hold all the same.
TEST(Reader, ControlZOnAPipeEndsIt) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const char bytes[] = "a\n\x1A" "b\n";
  // The terminating NUL is left out of the count. The few bytes fit into the pipe, so the write
  // finishes although nobody is reading yet.
  ASSERT_EQ(write(fds[1], bytes, sizeof bytes - 1), static_cast<ssize_t>(sizeof bytes - 1));
  // With the writing end closed, a reader that runs past the data meets the end of the stream
  // instead of waiting forever.
  close(fds[1]);
  FILE* stream = fdopen(fds[0], "r");
  ASSERT_NE(stream, nullptr);
  StdioReader reader(stream);
  EXPECT_EQ(readAll(reader), (std::vector<LineResult>{{1, "a"}, {-1, ""}}));
  String line;
  // The bytes "b\n" after the Ctrl-Z have not been read as a line, so another call must still
  // report the end rather than return them.
  EXPECT_EQ(readLine(reader, line), -1);
  fclose(stream);
}

}  // namespace
