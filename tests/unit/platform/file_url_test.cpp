#include "platform/file_url.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
  const char* path;
  const char* encoded;
};

// What a terminal must read back exactly: blanks, "%", UTF-8 and control
// bytes (a BEL or an ESC would end the sequence early) are encoded; the
// path's separators and the unreserved characters stay.
const EncodingCase encodingCases[] = {
    {"/home/user/src", "/home/user/src"},
    {"/", "/"},
    {"", ""},
    {"/a-b.c_d~e/F9", "/a-b.c_d~e/F9"},
    {"/my files", "/my%20files"},
    {"/100%", "/100%25"},
    {"/%41", "/%2541"},
    {"/caf\xC3\xA9", "/caf%C3%A9"},
    {"/\xE6\x97\xA5\xE6\x9C\xAC", "/%E6%97%A5%E6%9C%AC"},
    {"/bell\x07/esc\x1b]x", "/bell%07/esc%1B%5Dx"},
    {"/line\nfeed\rtab\t", "/line%0Afeed%0Dtab%09"},
    {"/del\x7f", "/del%7F"},
    {"/q?#&;=+:@'\"\\", "/q%3F%23%26%3B%3D%2B%3A%40%27%22%5C"},
    {"/\xff\x80", "/%FF%80"},
};

TEST(PercentEncoded, EncodesEveryByteOutsideTheSafeSet) {
  for (const EncodingCase& c : encodingCases) EXPECT_EQ(host::percentEncoded(c.path), c.encoded) << c.path;
}

TEST(PercentEncoded, KeepsANulByteOfTheTextEncoded) {
  EXPECT_EQ(host::percentEncoded(std::string("/a\0b", 4)), "/a%00b");
}

TEST(FileUrl, JoinsTheHostAndThePathEachEncoded) {
  EXPECT_EQ(host::fileUrl("box", "/home/my dir"), "file://box/home/my%20dir");
  EXPECT_EQ(host::fileUrl("odd host", "/"), "file://odd%20host/");
  EXPECT_EQ(host::fileUrl("", "/tmp"), "file:///tmp");
}

}  // namespace
