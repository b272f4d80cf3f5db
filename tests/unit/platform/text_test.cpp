#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/cell_row.h"
#include "tests/common/text_encoding.h"

namespace {

TEST(TextEncoding, FollowsLcAllThenLcCtypeThenLang) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    TextEncoding expected;
  };
  const TextEncoding Sjis = TextEncoding::ShiftJis, Utf8 = TextEncoding::Utf8;
  // The first value that is neither null nor empty decides alone, even when it names no UTF-8.
  // What follows "@" does not count, so "de_DE.UTF-8@euro" is UTF-8, but the code set must match
  // whole: "utf8x" falls back to Shift-JIS, as does ISO-8859-1.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Sjis},
      {nullptr, nullptr, "C", Sjis},
      {nullptr, nullptr, "POSIX", Sjis},
      {nullptr, nullptr, "C.UTF-8", Utf8},
      {nullptr, nullptr, "en_US.utf8", Utf8},
      {nullptr, nullptr, "de_DE.UTF-8@euro", Utf8},
      {nullptr, nullptr, "ja_JP.SJIS", Sjis},
      {nullptr, nullptr, "en_US.ISO-8859-1", Sjis},
      {nullptr, nullptr, "en_US.utf8x", Sjis},
      {nullptr, "UTF-8", "C", Utf8},           // a code set alone, as some hosts set it
      {"C", "C.UTF-8", "C.UTF-8", Sjis},       // LC_ALL wins
      {"", "C.UTF-8", "C", Utf8},              // an empty one counts as unset
      {"", "", "C.UTF-8", Utf8},
      {nullptr, "C", "C.UTF-8", Sjis},         // LC_CTYPE before LANG
      {"C.UTF-8", "C", "C", Utf8},
  };
  for (const Case& c : cases) {
    // A null value is shown as "-", since a std::string must not be built from a null pointer.
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcCtype ? c.lcCtype : "-") + " " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(encodingOfLocale(c.lcAll, c.lcCtype, c.lang), c.expected);
  }
}

struct Piece {
  int size, width;
  bool standIn;
  bool operator==(const Piece& o) const { return size == o.size && width == o.width && standIn == o.standIn; }
};

// Lets a failed comparison print sizes and widths instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "{" << p.size << "," << p.width << (p.standIn ? ",standIn" : "") << "}";
}

// The characters of a text as the walk cuts it; checks on the way that the
// inline walk and the shape agree.
std::vector<Piece> walk(const std::string& text) {
  std::vector<Piece> out;
  // Stops at the first NUL, so a case's text cannot contain one. The loop ends only because each
  // shape takes at least one byte.
  for (const char* p = text.c_str(); *p != '\0';) {
    // The second argument is the number of bytes left, which shrinks as p advances; a sequence cut
    // at the end of the text is therefore judged by what is really there.
    CharacterShape shape = characterShape(p, static_cast<int>(text.c_str() + text.size() - p));
    EXPECT_EQ(characterSize(p), shape.size) << "at byte " << (p - text.c_str());
    out.push_back({shape.size, shape.width, shape.standIn});
    p += shape.size;
  }
  return out;
}

struct WalkCase {
  const char* name;
  std::string text;
  std::vector<Piece> pieces;
};

const Piece A{1, 1, false};  // one ASCII character
const Piece Bad{1, 1, true}; // a byte that is not UTF-8

TEST(CharacterWalk, Utf8TextsToCharactersAndWidths) {
  TextEncodingScope utf8(TextEncoding::Utf8);
  // Sizes add up over a whole cluster: "e" and its mark are 1 + 2 = 3 bytes in one column, and the
  // family is three 4-byte people and two 3-byte joiners, 18 bytes in two columns. A broken
  // sequence is given up one byte at a time, so "\xf0\x9f\x98" at the end makes three bad pieces.
  // Literals such as "\xcc\x81" "a" are split because a hex escape would otherwise take the "a" as
  // another digit.
  const std::vector<WalkCase> cases = {
      {"ascii", "ls -l", {A, A, A, A, A}},
      {"two-byte", "\xc3\xa9t\xc3\xa9", {{2, 1, false}, A, {2, 1, false}}},
      {"wide", "\xe3\x81\x82\xe3\x81\x84", {{3, 2, false}, {3, 2, false}}},
      {"emoji", "\xf0\x9f\x98\x80!", {{4, 2, false}, A}},
      {"base and combining mark", "e\xcc\x81x", {{3, 1, false}, A}},
      {"1,000 marks on one base", "a" + [] { std::string m; for (int i = 0; i < 1000; ++i) m += "\xcc\x81"; return m; }(),
       {{2001, 1, false}}},
      {"emoji and skin tone", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", {{8, 2, false}}},
      {"family joined by ZWJ",
       "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", {{18, 2, false}}},
      {"flag, then a lone regional indicator",
       "\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5\xf0\x9f\x87\xaf", {{8, 2, false}, {4, 1, false}}},
      {"pictograph with emoji presentation", "\xe2\x9d\xa4\xef\xb8\x8f", {{6, 2, false}}},
      {"Hangul syllable from its letters", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", {{9, 2, false}}},
      {"half-width kana and voiced mark", "\xef\xbd\xb6\xef\xbe\x9e", {{6, 2, false}}},
      {"soft hyphen shows", "\xc2\xad", {{2, 1, false}}},
      {"C1 control", "a\xc2\x85z", {A, {2, 0, true}, A}},
      {"zero width space", "\xe2\x80\x8b", {{3, 0, true}}},
      {"mark without a base", "\xcc\x81" "a", {{2, 0, true}, A}},
      {"a sign that shows nothing before its digit", "\xd8\x80" "1", {{3, 1, true}}},
      {"controls stand alone, CR LF too", "\r\n\t\xcc\x81", {A, A, A, {2, 0, true}}},
      {"invalid byte", "a\xff" "b", {A, Bad, A}},
      {"lone continuation bytes", "\x80\xbf", {Bad, Bad}},
      {"sequence cut by another", "\xe3\x81" "a", {Bad, Bad, A}},
      {"sequence cut at the end", "x\xf0\x9f\x98", {A, Bad, Bad, Bad}},
      {"overlong", "\xc0\xaf\xe0\x80\xaf", {Bad, Bad, Bad, Bad, Bad}},
      {"surrogate", "\xed\xa0\x80", {Bad, Bad, Bad}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {Bad, Bad, Bad, Bad}},
      {"invalid byte then a mark", "\xff\xcc\x81", {Bad, {2, 0, true}}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walk(c.text), c.pieces);
  }
}

TEST(CharacterWalk, ShiftJisPairsAndSingleBytes) {
  TextEncodingScope sjis(TextEncoding::ShiftJis);
  const std::vector<WalkCase> cases = {
      {"pair and ascii", "\x82\xa0z", {{2, 2, false}, A}},
      {"trail byte like a backslash", "\x81\\", {{2, 2, false}}},
      {"lead byte at the end", "a\x82", {A, A}},
      {"half-width katakana", "\xb1\xb2", {A, A}},
      {"UTF-8 bytes are walked as Shift-JIS", "\xe3\x81\x82", {{2, 2, false}, A}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walk(c.text), c.pieces);
  }
  // The shape never reaches past the bytes it may look at.
  EXPECT_EQ(characterShape("\x82\xa0", 1).size, 1);
}

// A single-byte code page (1252, say): "\xe9" is an e with its accent,
// never a lead byte, so the "\\" after it stays a separator.
TEST(CharacterWalk, SingleBytePagesMakeEveryByteACharacter) {
  TextEncodingScope singleByte(TextEncoding::SingleByte);
  EXPECT_EQ(textEncoding(), TextEncoding::SingleByte);
  const std::vector<WalkCase> cases = {
      {"accented letter then a backslash", "\xe9\\", {A, A}},
      {"a Shift-JIS pair is two characters", "\x82\xa0", {A, A}},
      {"UTF-8 bytes each", "\xe3\x81\x82", {A, A, A}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(walk(c.text), c.pieces);
  }
  // 0x82 begins a pair in the Shift-JIS cases above, so this shows that the answer follows the
  // encoding in force.
  EXPECT_FALSE(startsDoubleByte(0x82));
  EXPECT_EQ(textWidth("\xe9t\xe9"), 3);
}

TEST(CharacterWalk, AShapeStaysWithinTheBytesItMayRead) {
  TextEncodingScope utf8(TextEncoding::Utf8);
  // The literals hold more bytes than the limit allows, so a shape that read on would find the
  // rest and report 3.
  EXPECT_EQ(characterShape("\xe3\x81\x82", 2).size, 1);   // the character is cut: a bad byte
  EXPECT_EQ(characterShape("e\xcc\x81", 1).size, 1);      // the mark lies beyond
  EXPECT_EQ(characterShape("e\xcc\x81", 3).size, 3);
}

TEST(CharacterWalk, TextWidthAddsTheColumnsUp) {
  struct Case {
    TextEncoding encoding;
    const char* text;
    int width;
  };
  // The same three bytes, "\xe3\x81\x82", fill two columns as one UTF-8 character but three in
  // Shift-JIS, as a pair of two and a single of one.
  for (const Case& c : {Case{TextEncoding::Utf8, "a\xc3\xa9", 2}, Case{TextEncoding::Utf8, "\xe3\x81\x82\xf0\x9f\x98\x80", 4},
                        Case{TextEncoding::Utf8, "e\xcc\x81\xff", 2}, Case{TextEncoding::Utf8, "", 0},
                        Case{TextEncoding::ShiftJis, "\xe3\x81\x82", 3}, Case{TextEncoding::ShiftJis, "a\x82\xa0", 3}}) {
    TextEncodingScope scope(c.encoding);
    EXPECT_EQ(textWidth(c.text), c.width) << c.text;
  }
}

// Unicode's own test of cluster boundaries: every line is a text with "÷"
// where a cluster ends and "×" where it goes on. A control character
// always stands alone here, so "CR × LF" is the one rule taken otherwise.
struct CaseChange {
  TextEncoding encoding;
  const char* text;
  LetterCase to;
  const char* expected;
};

// UTF-8 letters map one code point for one; bytes that are not UTF-8 pass.
// Elsewhere only ASCII letters change, never a Shift-JIS trail byte that
// equals one (the 41h of 83h 41h), and the first letter of a capitalized
// text may follow digits or signs.
TEST(LetterCase, ChangesLettersByTheEncodingInForce) {
  const CaseChange cases[] = {
      {TextEncoding::Utf8, "gr\xc3\xbc\xc3\x9f" "e", LetterCase::Upper, "GR\xc3\x9c\xe1\xba\x9e" "E"},
      {TextEncoding::Utf8, "\xc3\x84RGER \xce\xa3", LetterCase::Lower, "\xc3\xa4rger \xcf\x83"},
      {TextEncoding::Utf8, "  \xc3\xb6L\xc3\x9c", LetterCase::Capitalized, "  \xc3\x96l\xc3\xbc"},
      {TextEncoding::Utf8, "\xc7\x86" "a", LetterCase::Capitalized, "\xc7\x85" "a"},
      {TextEncoding::Utf8, "a\xff" "b\xe3\x81\x82", LetterCase::Upper, "A\xff" "B\xe3\x81\x82"},
      {TextEncoding::ShiftJis, "abc\x83\x41" "def", LetterCase::Upper, "ABC\x83\x41" "DEF"},
      {TextEncoding::ShiftJis, "ABC\x83\x61\xb1", LetterCase::Lower, "abc\x83\x61\xb1"},
      {TextEncoding::ShiftJis, "12xY\x82", LetterCase::Capitalized, "12Xy\x82"},
      {TextEncoding::SingleByte, "\xc9t\xc9", LetterCase::Upper, "\xc9T\xc9"},
  };
  for (const CaseChange& c : cases) {
    TextEncodingScope encoding(c.encoding);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(changeLetterCase(c.text, static_cast<int>(std::strlen(c.text)), c.to), c.expected);
  }
}

// Unicode's own test of cluster boundaries: every line is a text with "÷"
// where a cluster ends and "×" where it goes on. A control character
// always stands alone here, so "CR × LF" is the one rule taken otherwise.
TEST(CharacterWalk, AgreesWithUnicodeGraphemeBreakTest) {
  std::ifstream file("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
  if (!file) GTEST_SKIP() << "GraphemeBreakTest.txt is not installed (Debian unicode-data)";
  TextEncodingScope utf8(TextEncoding::Utf8);
  std::string line;
  int checked = 0;
  while (std::getline(file, line)) {
    // Cuts off the remark after "#". Without one, find gives npos and the line stays whole.
    line = line.substr(0, line.find('#'));
    if (line.empty() || line.find("000D \xc3\x97 000A") != std::string::npos) continue;
    std::istringstream words(line);
    std::string word, text;
    std::vector<size_t> expected;
    while (words >> word) {
      // Each boundary is kept as the byte offset reached so far; the one that opens a line is
      // skipped, as no text precedes it. "÷ 0020 × 0308 ÷ 0020 ÷" gives offsets 3 and 4: a space
      // and a two-byte mark, then another space.
      if (word == "\xc3\xb7") {  // ÷
        if (!text.empty()) expected.push_back(text.size());
      } else if (word != "\xc3\x97") {  // ×
        text += cells::encodeUtf8(static_cast<int32_t>(std::stoul(word, nullptr, 16)));
      }
    }
    std::vector<size_t> found;
    for (size_t at = 0; at < text.size();) {
      at += characterSize(text.c_str() + at);
      found.push_back(at);
    }
    EXPECT_EQ(found, expected) << line;
    ++checked;
  }
  // Keeps the test from passing on a file that yields few or no usable lines.
  EXPECT_GT(checked, 500);
}

}  // namespace
