// The runs in which text reaches the console, and the switch of the code
// page that decides what a whole character is.
#include "platform/win32/console_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/internal.h"
#include "platform/win32/key_records.h"

namespace {

using host::detail::ConsoleRuns;
using host::detail::wholeCharacters;

TEST(ConsoleText, WholeCharactersLeaveACutCharacterForLater) {
  struct {
    unsigned page;
    const char* bytes;
    int whole;
  } const cases[] = {
      {CP_UTF8, "abc", 3},
      {CP_UTF8, "a\xc3", 1},
      {CP_UTF8, "a\xc3\xa9", 3},
      {CP_UTF8, "\xe6\x97", 0},
      {CP_UTF8, "x\xe6\x97\xa5", 4},
      {CP_UTF8, "\xf0\x9f\x98", 0},
      {CP_UTF8, "\xf0\x9f\x98\x80", 4},
      {CP_UTF8, "a\x80", 2},  // a stray continuation byte waits for nothing
      {CP_UTF8, "a\xff", 2},  // nor does a byte that begins no sequence
      {932, "\x93", 0},
      {932, "\x93\xfa", 2},
      {932, "a\x93\xfa\x93", 3},
      {932, "\x95\x5c", 2},      // a trail byte equal to a backslash
      {932, "\x82\x81", 2},      // a trail byte that could be a lead byte
      {932, "\x82\x81\x82", 2},  // ... and a lead byte after it
      {437, "\x93", 1},
      {1252, "\xe9", 1},
  };
  for (const auto& c : cases) {
    int count = static_cast<int>(std::string(c.bytes).size());
    EXPECT_EQ(wholeCharacters(c.bytes, count, c.page), c.whole) << c.page << " " << c.bytes;
  }
}

// Records what reaches the console: "T:" and the text of each run, "S:"
// and the parameters and final byte of each sequence.
class RecordingSink : public host::detail::ConsoleSink {
 public:
  std::vector<std::string> calls;
  bool text(const char* bytes, int count) override {
    calls.push_back("T:" + std::string(bytes, static_cast<size_t>(count)));
    return true;
  }
  void sequence(const char* parameters, char final) override {
    calls.push_back("S:" + std::string(parameters) + final);
  }
  void command(const char* text) override { calls.push_back("C:" + std::string(text)); }
};

using Calls = std::vector<std::string>;

// Each piece is one write; the console sees the runs.
Calls runsOf(const std::vector<std::string>& pieces, unsigned page, bool act) {
  ConsoleRuns runs;
  RecordingSink sink;
  for (const std::string& piece : pieces)
    EXPECT_TRUE(runs.write(piece.data(), static_cast<int>(piece.size()), page, act, sink));
  return sink.calls;
}

TEST(ConsoleText, TextGoesOutInRunsOfWholeCharacters) {
  struct {
    const char* name;
    std::vector<std::string> pieces;
    unsigned page;
    bool act;
    Calls calls;
  } const cases[] = {
      {"a line is one run", {"print h\xc3\xa9llo \xe6\x97\xa5"}, CP_UTF8, true,
       {"T:print h\xc3\xa9llo \xe6\x97\xa5"}},
      {"bytes written one by one", {"\xc3", "\xa9", "\xe6", "\x97", "\xa5", "x"}, CP_UTF8, true,
       {"T:\xc3\xa9", "T:\xe6\x97\xa5", "T:x"}},
      {"a character cut between two writes", {"ab\xe6\x97", "\xa5" "cd"}, CP_UTF8, true,
       {"T:ab", "T:\xe6\x97\xa5" "cd"}},
      {"a double-byte character cut", {"\x93", "\xfa\x96", "{"}, 932, true, {"T:\x93\xfa", "T:\x96{"}},
      {"sequences the host carries out", {"ab\x1b[2Kcd\x1b[31;1m"}, CP_UTF8, true,
       {"T:ab", "S:2K", "T:cd", "S:31;1m"}},
      {"a sequence cut between writes", {"\x1b[3", "1", "mx"}, CP_UTF8, true, {"S:31m", "T:x"}},
      {"other escapes are left out", {"a\x1b" "7b"}, CP_UTF8, true, {"T:a", "T:b"}},
      {"operating system commands end at BEL or ESC \\", {"\x1b]2;title\x07" "a\x1b]133;A\x1b\\" "b"}, CP_UTF8, true,
       {"C:2;title", "T:a", "C:133;A", "T:b"}},
      {"a command cut between writes", {"\x1b]9;9;\"C:\\", "w\"", "\x07x"}, CP_UTF8, true, {"C:9;9;\"C:\\w\"", "T:x"}},
      {"a console that acts on sequences gets them as text", {"ab\x1b[2Kcd"}, CP_UTF8, false,
       {"T:ab\x1b[2Kcd"}},
  };
  for (const auto& c : cases) EXPECT_EQ(runsOf(c.pieces, c.page, c.act), c.calls) << c.name;
}

// The editor draws a line a byte at a time: the bytes are held and reach
// the console as one run at the next write, line end or flush.
TEST(ConsoleText, BytesWrittenOneAtATimeAreHeldForOneRun) {
  ConsoleRuns runs;
  RecordingSink sink;
  auto holdEach = [&](const std::string& bytes) {
    for (char c : bytes) EXPECT_TRUE(runs.write(&c, 1, CP_UTF8, true, sink, true));
  };
  holdEach("ab\xc3\xa9");
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_TRUE(runs.write("\x1b[K", 3, CP_UTF8, true, sink));
  EXPECT_EQ(sink.calls, Calls({"T:ab\xc3\xa9", "S:K"}));
  sink.calls.clear();
  holdEach("x\n");
  EXPECT_EQ(sink.calls, Calls({"T:x\n"}));
  sink.calls.clear();
  holdEach("y\xe6");
  EXPECT_TRUE(runs.flush(CP_UTF8, true, sink));
  EXPECT_EQ(sink.calls, Calls({"T:y"}));
  EXPECT_TRUE(runs.holding());  // the first byte of a character waits
  EXPECT_TRUE(runs.write("\x97\xa5", 2, CP_UTF8, true, sink));
  EXPECT_EQ(sink.calls, Calls({"T:y", "T:\xe6\x97\xa5"}));
  EXPECT_FALSE(runs.holding());
}

// The code page and the walk, as the shell had them, come back.
class SavedCodePage {
 public:
  SavedCodePage() : page_(host::detail::textCodePage()), encoding_(textEncoding()) {}
  ~SavedCodePage() {
    host::detail::setTextCodePage(page_);
    setTextEncoding(encoding_);
  }

 private:
  unsigned page_;
  TextEncoding encoding_;
};

// After a program changed the console's page (chcp), keys, the walk and
// the text written all follow the new page together.
TEST(ConsoleText, TheCodePageSwitchChangesKeysWalkAndText) {
  SavedCodePage saved;
  KEY_EVENT_RECORD key{};
  key.bKeyDown = TRUE;
  key.wRepeatCount = 1;
  key.uChar.UnicodeChar = 0x65E5;  // a wide character
  struct {
    unsigned page;
    TextEncoding walk;
    std::vector<int> keyBytes;
  } const cases[] = {
      {437, TextEncoding::SingleByte, {'?'}},
      {CP_UTF8, TextEncoding::Utf8, {0xE6, 0x97, 0xA5}},
      {932, TextEncoding::ShiftJis, {0x93, 0xFA}},
      {1252, TextEncoding::SingleByte, {'?'}},
  };
  for (const auto& c : cases) {
    host::detail::useTextCodePage(c.page);
    EXPECT_EQ(host::detail::textCodePage(), c.page);
    EXPECT_EQ(textEncoding(), c.walk) << c.page;
    host::detail::KeyRecordDecoder decoder;
    std::vector<int> codes;
    decoder.decode(key, codes);
    EXPECT_EQ(codes, c.keyBytes) << c.page;
    std::string bytes(c.keyBytes.begin(), c.keyBytes.end());
    EXPECT_EQ(host::detail::widen(bytes), c.keyBytes.size() > 1 ? L"\x65E5" : L"?") << c.page;
  }
}

}  // namespace
