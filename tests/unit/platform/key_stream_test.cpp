#include "platform/key_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/common/text_encoding.h"

namespace {

using host::detail::EnterFromLineFeed;
using host::detail::KeyStream;

// What a decoder gives, queued one code at a time: each queue() is a read
// of its own, as when the bytes of a character come in two reads.
std::vector<int> delivered(const std::vector<int>& codes) {
  KeyStream stream;
  std::vector<int> keys;
  for (int code : codes) {
    stream.queue(code);
    while (!stream.empty()) keys.push_back(stream.next());
  }
  keys.push_back(stream.endOfInput());
  return keys;
}

const int AltZero = 0x181;  // an extended key whose low byte is a lead byte
const int Up = 0x148;
const int Enter = 0x0D;

struct PairingCase {
  const char* what;
  std::vector<int> queued;
  std::vector<int> keys;  // the last is what endOfInput gives
};

const PairingCase PairingCases[] = {
    {"a character", {0x82, 0xA0}, {0x82A0, -1}},
    {"a trail byte equal to a backslash", {0x95, '\\', 'x'}, {0x955C, 'x', -1}},
    {"the lowest trail byte", {0x81, 0x40}, {0x8140, -1}},
    {"a lead byte as trail", {0x82, 0x82, 0xA0}, {0x8282, 0xA0, -1}},
    {"half-width katakana alone", {0xB1, 0xB2}, {0xB1, 0xB2, -1}},
    {"no trail: DEL", {0x82, 0x7F}, {0x82, 0x7F, -1}},
    {"no trail: a control byte", {0xE0, 0x09}, {0xE0, 0x09, -1}},
    {"no trail: above FCh", {0xE0, 0xFD}, {0xE0, 0xFD, -1}},
    {"no trail: an extended key", {0x82, Up}, {0x82, Up, -1}},
    {"no trail: an Enter that came as LF", {0x82, EnterFromLineFeed}, {0x82, Enter, -1}},
    {"an extended key pairs with nothing", {AltZero, 0x40}, {AltZero, 0x40, -1}},
    {"a lead byte at the end", {'a', 0x82}, {'a', 0x82}},
};

TEST(KeyStream, PairsALeadByteWithTheTrailByteAfterIt) {
  for (const PairingCase& c : PairingCases) EXPECT_EQ(delivered(c.queued), c.keys) << c.what;
}

// The trail byte comes in the next read: until it does, no key waits, and
// the two are one code then. Neither a paste nor the end of the input
// loses the lead byte.
TEST(KeyStream, ALeadByteWaitsForATrailInTheNextRead) {
  KeyStream stream;
  stream.queue(0x95);
  EXPECT_TRUE(stream.empty());
  stream.queue('\\');
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(stream.next(), 0x955C);
  EXPECT_TRUE(stream.empty());

  stream.queue(0x82);
  stream.queuePaste("text");
  ASSERT_FALSE(stream.empty());
  EXPECT_EQ(stream.next(), 0x82);
  EXPECT_EQ(stream.next(), host::ConsolePaste);
  EXPECT_EQ(stream.takePaste(), "text");
  stream.queue(0xA0);
  EXPECT_EQ(stream.next(), 0xA0);

  stream.queue(0xE0);
  EXPECT_EQ(stream.endOfInput(), 0xE0);
  EXPECT_EQ(stream.endOfInput(), -1);
}

TEST(KeyStream, OtherEncodingsPairNothing) {
  for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::SingleByte}) {
    TextEncodingScope scope(encoding);
    EXPECT_EQ(delivered({0x82, 0xA0, 0xE6, 0x97, 0xA5}),
              (std::vector<int>{0x82, 0xA0, 0xE6, 0x97, 0xA5, -1}));
  }
}

// The bytes of a pipe or a file, one at a time; a file takes the last
// byte back.
class StringInput : public host::detail::PlainInput {
 public:
  StringInput(std::string bytes, bool seekable) : bytes_(std::move(bytes)), seekable_(seekable) {}
  int readByte() override {
    if (at_ >= bytes_.size()) return -1;
    return static_cast<unsigned char>(bytes_[at_++]);
  }
  bool unreadByte() override {
    if (!seekable_ || at_ == 0) return false;
    --at_;
    return true;
  }
  // What a program the line starts would read.
  std::string rest() const { return bytes_.substr(at_); }

 private:
  std::string bytes_;
  bool seekable_;
  size_t at_ = 0;
};

// The keys of one line, up to its Enter, and what is left unread.
struct Line {
  std::vector<int> keys;
  std::string rest;
};

Line readLine(StringInput& input, KeyStream& stream) {
  Line line;
  for (int key = 0; key != Enter && key != -1;) {
    key = stream.empty() ? stream.plainKey(input) : stream.next();
    line.keys.push_back(key);
  }
  line.rest = input.rest();
  return line;
}

// A lead byte before the line end: the line end still ends the line, and
// nothing of the next line is read, from a pipe (the byte read after a CR
// is kept) or from a file (it goes back).
TEST(KeyStream, PlainInputPairsWithinTheLine) {
  for (bool file : {false, true}) {
    SCOPED_TRACE(file ? "file" : "pipe");
    StringInput input("\x95\\\x82\r\nb\x82\rnext", file);
    KeyStream stream;
    Line first = readLine(input, stream);
    EXPECT_EQ(first.keys, (std::vector<int>{0x955C, 0x82, Enter}));
    EXPECT_EQ(first.rest, "b\x82\rnext");
    Line second = readLine(input, stream);
    EXPECT_EQ(second.keys, (std::vector<int>{'b', 0x82, Enter}));
    EXPECT_EQ(second.rest, file ? "next" : "ext");
    Line last = readLine(input, stream);
    EXPECT_EQ(last.keys, (std::vector<int>{'n', 'e', 'x', 't', Enter}));
    EXPECT_EQ(readLine(input, stream).keys, std::vector<int>{-1});
  }
}

}  // namespace
