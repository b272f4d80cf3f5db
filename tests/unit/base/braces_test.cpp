#include "base/braces.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BraceCase {
  const char* word;
  const char* expanded;
  int result;
};

const BraceCase braceCases[] = {
    {"a{b,c}d", "abd acd", 2},
    {"{x,y}{1,2}", "x1 x2 y1 y2", 2},
    {"{,a}", " a", 2},
    {"{a,}", "a ", 2},
    {"pre{a,b,c}", "prea preb prec", 3},
    {"{a}", "{a}", 1},
    {"{a}{b,c}", "{a}{b,c}", 1},
    {"a{b,c", "a{b,c", -1},
    {"a{b}{c,d", "a{b}{c,d", 1},
    {"plain", "plain", 0},
    {"", "", 0},
    {"a}b,c", "a}b,c", 0},
    {"\"{a,b}\"", "\"{a,b}\"", 0},
    {"x\"{\"{a,b}", "x\"{\"a x\"{\"b", 2},
    {"{\"a,b\",c}", "\"a,b\" c", 2},
    {"{a,{b,c}}", "a} {b} c}", 3},
    {"{a,b}x{c}", "ax{c} bx{c}", 2},
    // A lead byte takes the next byte along, whatever it is: a trail byte
    // that looks like "{", "}", "," or a quote is none of them.
    {"\x81\x7B{a,b}", "\x81\x7B" "a \x81\x7B" "b", 2},
    {"{\x81\x7D,b}", "\x81\x7D b", 2},
    {"{a,b}\x81\x7D", "a\x81\x7D b\x81\x7D", 2},
    {"\x81\x7B" "a,b\x81\x7D", "\x81\x7B" "a,b\x81\x7D", 0},
    {"{a\x81\x7D", "{a\x81\x7D", -1},
    {"{a\x81,b}", "{a\x81,b}", 1},
    {"{a,\x81,}", "a \x81,", 2},
    {"\x81\"{a,b}", "\x81\"a \x81\"b", 2},
    // Bytes 0x80 to 0xFF that are no lead bytes are copied like any other.
    {"\xA0{\xFF,b}", "\xA0\xFF \xA0" "b", 2},
    // A lead byte at the very end stands alone.
    {"{a,b}\x81", "a\x81 b\x81", 2},
};

TEST(BracesTest, ExpandsWordsAsTabled) {
  for (const BraceCase& c : braceCases) {
    String out("stale");
    int result = expandBraces(c.word, out);
    EXPECT_STREQ(c.expanded, out.text()) << "word: " << c.word;
    EXPECT_EQ(c.result, result) << "word: " << c.word;
  }
}

TEST(BracesTest, OutputMayBeTheWordItself) {
  String text("a{b,c}");
  EXPECT_EQ(2, expandBraces(text.text(), text));
  EXPECT_STREQ("ab ac", text.text());
}

TEST(BracesTest, ManyGroupsGiveEveryCombinationInOrder) {
  std::string word;
  for (int i = 0; i < 10; ++i) word += "{0,1}";
  String out;
  EXPECT_EQ(2, expandBraces(word.c_str(), out));
  std::string expected;
  for (int n = 0; n < 1024; ++n) {
    if (n > 0) expected += ' ';
    for (int bit = 9; bit >= 0; --bit) expected += ((n >> bit) & 1) ? '1' : '0';
  }
  EXPECT_EQ(expected, out.text());
}

TEST(BracesTest, LongWordsAndLinesStayWhole) {
  std::string word(100000, 'x');
  String out;
  EXPECT_EQ(0, expandBraces(word.c_str(), out));
  EXPECT_EQ(word, out.text());

  std::string grouped = "{a,b}" + word;
  EXPECT_EQ(2, expandBraces(grouped.c_str(), out));
  EXPECT_EQ("a" + word + " b" + word, out.text());

  std::string line;
  for (int i = 0; i < 25000; ++i) line += "ab  ";
  String text(line.c_str());
  expandBracesInLine(text);
  EXPECT_EQ(25000 * 3 - 1, text.length());
}

// Thirty groups of two ask for 2^30 words; the expansion stops at the
// limit and leaves the text as it was.
TEST(BracesTest, ExpansionPastTheLimitIsRefused) {
  std::string word;
  for (int i = 0; i < 30; ++i) word += "{a,b}";
  String out("stale");
  EXPECT_EQ(-2, expandBraces(word.c_str(), out));
  EXPECT_EQ(word, out.text());

  String line(("print x " + word + " y").c_str());
  EXPECT_EQ(-1, expandBracesInLine(line));
  EXPECT_EQ("print x " + word + " y", line.text());
}

// The limit holds for the whole line: two words that fit one by one do
// not fit together.
TEST(BracesTest, LimitCountsTheWholeLine) {
  const int plain = BraceExpansionLimit / 2 - 8;
  std::string word = std::string(plain, 'x') + "{a,b}";
  String one(word.c_str());
  EXPECT_EQ(0, expandBracesInLine(one));
  EXPECT_EQ(2 * (plain + 1) + 1, one.length());
  String two((word + " " + word).c_str());
  EXPECT_EQ(-1, expandBracesInLine(two));
}

struct LineCase {
  const char* line;
  const char* expanded;
};

const LineCase lineCases[] = {
    {"  ls  {a,b}.c ", "ls a.c b.c"},
    {"echo  x{1,2}  y", "echo x1 x2 y"},
    {"print \"a  {b,c}\" {d,e}", "print \"a  {b,c}\" d e"},
    {"a\t{,b}", "a  b"},
    {"   ", ""},
    {"", ""},
    {"\x81\x7B{a,b} c", "\x81\x7B" "a \x81\x7B" "b c"},
};

TEST(BracesTest, ExpandsEachWordOfALine) {
  for (const LineCase& c : lineCases) {
    String line(c.line);
    EXPECT_EQ(0, expandBracesInLine(line));
    EXPECT_STREQ(c.expanded, line.text()) << "line: " << c.line;
  }
}

}  // namespace
