#include "shell/tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UnquoteCase {
  std::string src;
  const char* dst;
};

class UnquoteTest : public ::testing::TestWithParam<UnquoteCase> {};

TEST_P(UnquoteTest, RemovesQuotes) {
  // Old content must be replaced, not appended to; even the empty source has to clear it.
  String dst("old text");
  unquote(GetParam().src.c_str(), dst);
  EXPECT_STREQ(dst.text(), GetParam().dst);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnquoteTest,
    ::testing::Values(UnquoteCase{"C:\\dir\\file.txt x", "C:\\dir\\file.txt x"},
                      UnquoteCase{"\"dir /w\"", "dir /w"},
                      UnquoteCase{"a\"\"b", "a\"b"},
                      UnquoteCase{"\"\"\"\"", "\"\""},
                      UnquoteCase{"\"\"\"", "\""},
                      UnquoteCase{"a\"x\"\"", "ax\""},
                      // A byte between two quotes resets the count.
                      UnquoteCase{"\"a\"b\"", "ab"},
                      UnquoteCase{"\"one\ntwo\"", "one$Ttwo"},
                      // A line feed also resets the count.
                      UnquoteCase{"\"\n\"", "$T"},
                      UnquoteCase{"a\xff" "b", "ab"},
                      UnquoteCase{"\x82\xa0 x", "\x82\xa0 x"},
                      UnquoteCase{"", ""}));

// Where the host groups words in single quotes, a span loses its quotes
// and keeps its text (double quotes included); an apostrophe without a
// partner, or inside double quotes, stays.
TEST(Unquote, SingleQuotedSpansOnTheHostThatHasThem) {
  if (!singleQuotesGroup()) GTEST_SKIP() << "single quotes are characters on this host";
  const UnquoteCase cases[] = {
      {"'my dir'", "my dir"},
      {"'a\"\"b'", "a\"\"b"},
      {"don't", "don't"},
      {"\"it's\" 'x'", "it's x"},
      {"'a'\"b\"'c'", "abc"},
  };
  for (const UnquoteCase& c : cases) {
    String dst;
    unquote(c.src.c_str(), dst);
    EXPECT_EQ(std::string(dst.text()), c.dst) << c.src;
  }
}

// A null pointer cannot be a table row, since src is a std::string.
TEST(Unquote, NullSourceGivesEmptyText) {
  String dst("old");
  unquote(nullptr, dst);
  EXPECT_STREQ(dst.text(), "");
}

}  // namespace
