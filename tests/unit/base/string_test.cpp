/*
 * Checks a reference-counted text type whose copies share one block until one of them is written.
 * Most tests compare the visible bytes through bytes(); those on sharing and growth also look
 * behind the text, at the block's count and capacity. The rest covers splitting, searching,
 * mapping, hashing and comparing. Texts there may hold double-byte characters, where a lead byte
 * and the byte after it form one character that must not be matched or changed by halves. Many
 * cases sit in tables, with the input and the expected result side by side.
 */
#include "base/string.h"
#include "tests/common/string_rep.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Copies by length and not up to the first NUL, so that a comparison also sees embedded zero bytes
// and whatever follows them.
std::string bytes(const String& s) { return std::string(s.text(), s.length()); }

// Counts the Strings that share the block. A value of 1 means that a write may change it in place.
int refsOf(const String& s) { return representationOf(s)->refs; }
// The room for text bytes without the terminator: a text can be as long as its capacity and still
// end in a zero byte.
int capacityOf(const String& s) { return representationOf(s)->capacity; }

// ---- The shared empty representation ---------------------------------------

TEST(StringEmptyRep, EveryWayToAnEmptyTextSharesIt) {
  // The cast gives the null the type const char*, so the constructor taking a text is chosen and
  // has to accept null as empty.
  String constructed, fromEmpty(""), fromNull(static_cast<const char*>(nullptr));
  // These start with a block of their own, so reaching the shared one means that they gave theirs
  // up.
  String assignedNull("x"), assignedEmpty("x"), zeroBytes("x"), nullBytes("x"), released("x");
  assignedNull.assign(static_cast<const char*>(nullptr));
  assignedEmpty = "";
  EXPECT_EQ(0, zeroBytes.assign("abc", 0));
  // A null source counts as empty whatever length comes with it; the 5 must not lead to a read.
  EXPECT_EQ(0, nullBytes.assign(nullptr, 5));
  released.release();
  for (const String* s : {&constructed, &fromEmpty, &fromNull, &assignedNull, &assignedEmpty,
                          &zeroBytes, &nullBytes, &released}) {
    EXPECT_TRUE(s->isEmptyRep());
    EXPECT_EQ(&emptyRep, representationOf(*s));
    EXPECT_STREQ("", s->text());
  }
}

// Strings on the shared block come and go in the inner scope, by construction, copy, assignment,
// release and destruction. If one of these counted, the number would drift from 1, and one release
// too many could treat the static block as garbage.
TEST(StringEmptyRep, ItsCountNeverChanges) {
  {
    String a;
    String b(a), c;
    c = a;
    String d(c);
    d.release();
  }
  EXPECT_EQ(1, emptyRep.refs);
  EXPECT_EQ(0, emptyRep.length);
  EXPECT_EQ(0, emptyRep.text[0]);
}

// ---- Sharing and copy-on-write -----------------------------------------------

TEST(StringSharing, ANewBlockHoldsTheTextWithSixteenSpareBytes) {
  // Capacity is the length plus 16: 3 + 16 = 19 here, and 4 + 16 = 20 for the text below, whose
  // NUL and 0xFF count as ordinary bytes.
  String s("abc");
  EXPECT_EQ(1, refsOf(s));
  EXPECT_EQ(3, s.length());
  EXPECT_EQ(19, capacityOf(s));
  String raw;
  // The explicit length carries the text past its NUL. Unlike append of a single char, assign
  // keeps a 0xFF byte.
  EXPECT_EQ(0, raw.assign("a\0b\xFF", 4));
  EXPECT_EQ(std::string("a\0b\xFF", 4), bytes(raw));
  EXPECT_EQ(20, capacityOf(raw));
}

// The count follows the live copies: a and b make 2, c makes 3, and leaving the scope brings it
// back to 1. Copying from b is the same as copying from a, as both point at one block.
TEST(StringSharing, ACopyCostsOneCountIncrement) {
  String a("text");
  {
    String b(a);
    EXPECT_EQ(representationOf(a), representationOf(b));
    EXPECT_EQ(2, refsOf(a));
    String c;
    c = b;
    EXPECT_EQ(3, refsOf(a));
  }
  EXPECT_EQ(1, refsOf(a));
}

TEST(StringSharing, AssignmentReleasesTheOldBlockAndSurvivesSelfAssignment) {
  String a("one"), b("two");
  // Keeps the old block of b alive, so that its count can still be read after b has moved on.
  String keepB(b);
  b = a;
  EXPECT_EQ(1, refsOf(keepB));  // b let go of its old block
  EXPECT_EQ(2, refsOf(a));
  String& self = a;
  // Goes through a reference so that the assignment to itself is not plain to see in the source.
  // The count must stay 2, for a and b.
  a = self;
  EXPECT_EQ("one", bytes(a));
  EXPECT_EQ(2, refsOf(a));
  // The source pointer lies inside the block that a is about to leave, so the text has to be read
  // before that block may go.
  a = a.text() + 1;  // assign from its own text
  EXPECT_EQ("ne", bytes(a));
}

// One writing method and what it makes of the common start text. A new method that changes the
// text belongs in the table below, to have its copy-on-write checked.
struct Writer {
  const char* name;
  std::function<void(String&)> write;
  const char* result;  // of "  ab" after the write
};

// The start text has two leading blanks so that trim and eraseFirst have something to remove. Each
// entry has to change the text, since the test expects the written copy to end up in another
// block.
const Writer writers[] = {
    {"append char", [](String& s) { s.append('x'); }, "  abx"},
    {"append text", [](String& s) { s.append("yz"); }, "  abyz"},
    {"append String", [](String& s) { s.append(String("!")); }, "  ab!"},
    {"appendNumber", [](String& s) { s.appendNumber(7); }, "  ab7"},
    {"insert", [](String& s) { s.insert(2, "--", 2); }, "  --ab"},
    {"prepend", [](String& s) { s.prepend('>'); }, ">  ab"},
    {"eraseFirst", [](String& s) { s.eraseFirst(); }, " ab"},
    {"eraseLast", [](String& s) { s.eraseLast(); }, "  a"},
    {"truncate", [](String& s) { s.truncate(3); }, "  a"},
    {"trim", [](String& s) { s.trim(); }, "ab"},
    {"mapChars", [](String& s) { s.mapChars(toUpperAscii); }, "  AB"},
};

// The two Strings start on one block with a count of 2. The write must move the copy to a block of
// its own and take one off the old count, which leaves 1 on both sides.
TEST(StringSharing, AWriteIsNeverSeenThroughAnotherCopy) {
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    String original("  ab");
    String copy(original);
    w.write(copy);
    EXPECT_EQ(w.result, bytes(copy));
    EXPECT_EQ("  ab", bytes(original));
    EXPECT_NE(representationOf(original), representationOf(copy));
    EXPECT_EQ(1, refsOf(original));
    EXPECT_EQ(1, refsOf(copy));
  }
}

TEST(StringSharing, ANoOpTrimOrMappingKeepsTheTextShared) {
  // The literal is split because a hex escape takes in all hex digits that follow: written
  // together, the "a" would become part of the escape.
  String original("ab\x81" "a");  // the "a" after a lead byte is never mapped
  String copy(original);
  copy.trim();
  copy.mapChars(toLowerAscii);
  copy.mapChars(toUpperAscii);  // changes the first "a" only
  EXPECT_EQ("AB\x81" "a", bytes(copy));
  EXPECT_EQ("ab\x81" "a", bytes(original));
  // Here neither call finds anything to change, so neither may make a private block: the letters
  // are lower case already and there is no blank at the ends.
  String shared(original);
  shared.trim();
  shared.mapChars(toLowerAscii);
  EXPECT_EQ(representationOf(original), representationOf(shared));
}

// The write forces a private block, which must be filled by length. A copy that stopped at the NUL
// would lose the "b" and put the "c" in the wrong place.
TEST(StringSharing, APrivateCopyKeepsBytesAfterANul) {
  String original;
  original.assign("a\0b", 3);
  String copy(original);
  copy.append('c');
  EXPECT_EQ(std::string("a\0bc", 4), bytes(copy));
  EXPECT_EQ(std::string("a\0b", 3), bytes(original));
}

// The clone comes back as an Object that the caller owns. Deleting it through that base type must
// still run the String's destructor, or the count would stay at 2.
TEST(StringSharing, CloneSharesTheRepresentation) {
  String s("abc");
  Object* clone = s.clone();
  auto* copy = dynamic_cast<String*>(clone);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(representationOf(s), representationOf(*copy));
  delete clone;
  EXPECT_EQ(1, refsOf(s));
}

// ---- Growth --------------------------------------------------------------------

TEST(StringGrowth, AFullBlockGrowsToTheNeededLengthPlusSixteen) {
  String s("a");
  ASSERT_EQ(17, capacityOf(s));
  // Fills the block to its last byte: 1 + 16 = 17, with no move yet. The next append needs 18 and
  // gets 18 + 16 = 34; forty more bytes need 58, which is over 34, and get 74.
  for (int i = 0; i < 16; ++i) s.append('b');
  EXPECT_EQ(17, s.length());
  EXPECT_EQ(17, capacityOf(s));
  s.append('c');
  EXPECT_EQ(18, s.length());
  EXPECT_EQ(34, capacityOf(s));
  s.append(std::string(40, 'd').c_str());
  EXPECT_EQ(58, s.length());
  EXPECT_EQ(58 + 16, capacityOf(s));
  EXPECT_EQ(0, s.text()[s.length()]);
}

// Past 32 KB, beyond any 16-bit length, a block at least doubles: a text of
// a megabyte built a byte at a time is moved a few dozen times, not 65,000.
TEST(StringGrowth, ALargeBlockAtLeastDoubles) {
  String s(std::string(32768, 'a').c_str());
  EXPECT_EQ(32768 + 16, capacityOf(s));
  int moves = 0;
  for (int i = 0; i < 1 << 20; ++i) {
    int before = capacityOf(s);
    s.append('b');
    moves += capacityOf(s) != before;
  }
  EXPECT_EQ(32768 + (1 << 20), s.length());
  // Plain doubling from 32,784 gives 1,049,088 after five moves, still short of the final
  // 1,081,344 bytes, so a sixth is needed. The limit of 8 leaves some slack, while steps of
  // sixteen bytes would take about 65,000 moves.
  EXPECT_LE(moves, 8);
}

// A small block let go of is kept for a later small text, but only for
// one that fits in it; whatever block a text gets, its room is its count
// plus sixteen, and it grows from there as any other.
TEST(StringGrowth, AReleasedSmallBlockServesOnlyATextThatFitsInIt) {
  // Serves only for comparing addresses. The String that owned the block is gone by then, so
  // nothing may be read through it.
  const StringRep* released;
  {
    String small(std::string(30, 'a').c_str());
    released = representationOf(small);
  }
  // The released block had room for 30 + 16 = 46 bytes. This text needs 40 + 16 = 56, so it must
  // come from elsewhere.
  String larger(std::string(40, 'b').c_str());
  EXPECT_NE(released, representationOf(larger));
  EXPECT_EQ(56, capacityOf(larger));
  String fits("cd");
  // The room is 2 + 16 = 18 even if the text was given the larger kept block, so growth does not
  // depend on where a block came from.
  EXPECT_EQ(18, capacityOf(fits));
  fits.append(std::string(60, 'e').c_str());
  EXPECT_EQ("cd" + std::string(60, 'e'), bytes(fits));
  EXPECT_EQ(std::string(40, 'b'), bytes(larger));
}

// A text can be empty in two ways: on the shared block, or on its own block with length 0. empty()
// is true for both, isEmptyRep() only for the first. Keeping the block lets the next append write
// without a new allocation.
TEST(StringGrowth, EraseLastKeepsAnEmptyHeapBlockThatAppendsReuse) {
  String s("x");
  const StringRep* block = representationOf(s);
  s.eraseLast();
  EXPECT_TRUE(s.empty());
  EXPECT_FALSE(s.isEmptyRep());
  EXPECT_EQ(block, representationOf(s));
  s.append('y');
  EXPECT_EQ(block, representationOf(s));
  EXPECT_EQ("y", bytes(s));
}

// All three texts shrink to nothing by a different route, the last because the mapping drops both
// quotes. None may switch to the shared block.
TEST(StringGrowth, OtherShrinkingWritersAlsoKeepTheirBlock) {
  String truncated("abc"), trimmed("  \t"), mapped("\"\"");
  EXPECT_EQ(0, truncated.truncate(0));
  trimmed.trim();
  EXPECT_EQ(0, mapped.mapChars(removeQuote));
  for (const String* s : {&truncated, &trimmed, &mapped}) {
    EXPECT_TRUE(s->empty());
    EXPECT_FALSE(s->isEmptyRep());
  }
}

// ---- Appending and the other writers ---------------------------------------------

TEST(StringAppend, BytesZeroAndFFAreIgnored) {
  // One text has no block yet and one has, since append could treat the two differently. On the
  // empty one an ignored byte must not even allocate.
  String empty, text("ab");
  for (char c : {'\0', '\xFF'}) {
    empty.append(c);
    text.append(c);
  }
  EXPECT_TRUE(empty.isEmptyRep());
  EXPECT_EQ("ab", bytes(text));
  text.append('\xFE');
  EXPECT_EQ("ab\xFE", bytes(text));
}

// Prepending has no ignored bytes. With a NUL at the front already, the second call shifts the
// text by its length; measured up to the NUL, the "ab" would be lost.
TEST(StringAppend, PrependAcceptsAnyByte) {
  String empty, text("ab");
  empty.prepend('\xFF');
  text.prepend('\0');
  text.prepend('\xFF');
  EXPECT_EQ("\xFF", bytes(empty));
  EXPECT_EQ(std::string("\xFF\0ab", 4), bytes(text));
}

// The cases lie around the limits of 16 and 32 bits. INT_MIN is the delicate one: its magnitude
// does not fit in an int, so negating it before writing the digits would overflow.
TEST(StringAppend, AppendNumberWritesTheSignedDecimalForm) {
  struct {
    int n;
    const char* text;
  } cases[] = {{-45, "x-45"},     {0, "x0"},         {-32768, "x-32768"},          {32767, "x32767"},
               {100, "x100"},     {-1, "x-1"},       {40000, "x40000"},            {INT_MAX, "x2147483647"},
               {INT_MIN, "x-2147483648"}};
  for (const auto& c : cases) {
    String s("x");
    s.appendNumber(c.n);
    EXPECT_EQ(c.text, bytes(s)) << c.n;
  }
  String empty;
  empty.appendNumber(5);
  EXPECT_EQ("5", bytes(empty));
}

TEST(StringAppend, InsertAndAppendMayTakeTheirOwnText) {
  String s("abc");
  // The result is "a" + "abc" + "bc". All six bytes fit in the block's 19, where the source at 0
  // to 2 overlaps the gap at 1 to 3: a plain forward copy would read bytes it had just written.
  s.insert(1, s.text(), s.length());
  EXPECT_EQ("aabcbc", bytes(s));
  s.append(s);
  EXPECT_EQ("aabcbcaabcbc", bytes(s));
  String t("xy");
  t.append(t.text() + 1);
  EXPECT_EQ("xyy", bytes(t));
}

// With no text to insert into, the position is not looked at: 5 is far past the end and does no
// harm. A null source or a count of 0 changes nothing.
TEST(StringAppend, InsertOnAnEmptyTextIsAssign) {
  String s;
  s.insert(5, "ab", 2);
  EXPECT_EQ("ab", bytes(s));
  s.insert(0, nullptr, 3);
  s.insert(0, "zz", 0);
  EXPECT_EQ("ab", bytes(s));
}

TEST(StringEdit, EraseFirstAndTruncate) {
  String s("abcd");
  s.eraseFirst();
  EXPECT_EQ("bcd", bytes(s));
  // truncate returns the length the text has afterwards. A limit beyond the end leaves the text
  // alone, so 10 gives 3.
  EXPECT_EQ(3, s.truncate(10));
  EXPECT_EQ(2, s.truncate(2));
  EXPECT_EQ("bc", bytes(s));
  String empty;
  empty.eraseFirst();
  empty.eraseLast();
  EXPECT_EQ(0, empty.truncate(0));
  EXPECT_TRUE(empty.isEmptyRep());
}

TEST(StringEdit, TrimRemovesCLocaleWhiteSpaceOnly) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a b \t\r\n", "a b"}, {"\v\fx", "x"}, {"x", "x"}, {"   ", ""},
      {"\xA0" "a\xA0", "\xA0" "a\xA0"},  // bytes above 0x7F are in no class
  };
  for (const auto& c : cases) {
    String s(c.in);
    s.trim();
    EXPECT_EQ(c.out, bytes(s)) << c.in;
  }
}

// ---- Splitting -------------------------------------------------------------------

struct SplitWordCase {
  const char* text;
  const char* word;
  const char* rest;
};

const SplitWordCase splitWordCases[] = {
    {"  ab  cd  ef ", "ab", "cd  ef"},
    {"   ", "", ""},
    {"", "", ""},
    {"\"a b\" c", "\"a b\"", "c"},
    {"x\"a b\"y\tz", "x\"a b\"y", "z"},
    {"\"open quote", "\"open quote", ""},
    {"single", "single", ""},
    {"last ", "last", ""},
    // A trail byte equal to a blank or a quote is part of its character.
    {"\x81 x y", "\x81 x", "y"},
    {"\x81\"a b", "\x81\"a", "b"},
};

TEST(StringSplitWord, Table) {
  for (const SplitWordCase& c : splitWordCases) {
    SCOPED_TRACE(c.text);
    // The old contents show that both results are overwritten, even when the new value is empty.
    String word("old"), rest("old");
    String(c.text).splitWord(word, rest);
    EXPECT_EQ(c.word, bytes(word));
    EXPECT_EQ(c.rest, bytes(rest));
  }
}

// Reading a line word by word passes the line as its own rest. Each call must finish reading the
// source before it stores the rest, and the last leaves the shared empty block.
TEST(StringSplitWord, RestMayBeTheSource) {
  String line("one \"two three\" four");
  String word;
  const char* expected[] = {"one", "\"two three\"", "four"};
  for (const char* w : expected) {
    line.splitWord(word, line);
    EXPECT_EQ(w, bytes(word));
  }
  EXPECT_TRUE(line.isEmptyRep());
}

// The word may be the source too, and a rest or word that shares the
// source's text leaves the source as it was.
TEST(StringSplitWord, WordMayBeTheSourceAndSharedTextStays) {
  String line("  one two  three ");
  String rest;
  line.splitWord(line, rest);
  EXPECT_EQ("one", bytes(line));
  EXPECT_EQ("two  three", bytes(rest));
  String source("first second");
  // Shares the source's block while being the target for the rest. Storing "second" must move it
  // to another block, or the source would change with it.
  String shared(source);
  String word;
  source.splitWord(word, shared);
  EXPECT_EQ("first", bytes(word));
  EXPECT_EQ("second", bytes(shared));
  EXPECT_EQ("first second", bytes(source));
  String sharedWord(source);
  source.splitWord(sharedWord, rest);
  EXPECT_EQ("first", bytes(sharedWord));
  EXPECT_EQ("first second", bytes(source));
}

struct SplitAtCase {
  const char* text;
  const char* delimiters;
  const char* head;
  const char* rest;
  // The delimiter that ended the head, as a character and not a position; 0 if the text ran out
  // first. This tells "a;" from "a", which both give head "a" and an empty rest.
  int found;
};

const SplitAtCase splitAtCases[] = {
    {"a\";\"b;c", ";", "a\";\"b", "c", ';'},
    {"abc", ";", "abc", "", 0},
    {"", ";", "", "", 0},
    {"a|b;c", ";|", "a", "b;c", '|'},
    {";x", ";", "", "x", ';'},
    {"a;", ";", "a", "", ';'},
    // The toggle comes first: an opening quote is quoted, a closing one is not.
    {"a\"b\"c", "\"", "a\"b", "c", '"'},
    // A trail byte equal to a delimiter is part of its character.
    {"\x81;x;y", ";", "\x81;x", "y", ';'},
    {"\x81\"a;b", ";", "\x81\"a", "b", ';'},
};

TEST(StringSplitAt, Table) {
  for (const SplitAtCase& c : splitAtCases) {
    SCOPED_TRACE(c.text);
    String head("old"), rest("old");
    EXPECT_EQ(c.found, String(c.text).splitAt(c.delimiters, head, rest));
    EXPECT_EQ(c.head, bytes(head));
    EXPECT_EQ(c.rest, bytes(rest));
  }
}

// The third call finds no delimiter, so it returns 0, yet still hands over the last piece "c" and
// empties the line. A loop over the pieces has to use the head before it stops on the 0.
TEST(StringSplitAt, RestMayBeTheSource) {
  String line("a;b;c");
  String head;
  EXPECT_EQ(';', line.splitAt(";", head, line));
  EXPECT_EQ("a", bytes(head));
  EXPECT_EQ("b;c", bytes(line));
  EXPECT_EQ(';', line.splitAt(";", head, line));
  EXPECT_EQ(0, line.splitAt(";", head, line));
  EXPECT_EQ("c", bytes(head));
  EXPECT_TRUE(line.empty());
}

// ---- Searching and tests ----------------------------------------------------------

TEST(StringSearch, FindFirstOfStepsOverDoubleByteCharacters) {
  struct {
    const char* text;
    const char* set;
    int from;
    // A byte index, or -1 for none. Double-byte characters count as two: in the fifth case the
    // match is at 3, after a pair and one letter.
    int found;
  } cases[] = {
      {"abc", "c", 0, 2},
      {"abc", "xa", 1, -1},
      {"abc", "a", 3, -1},
      {"", "a", 0, -1},
      {"\x81\\a\\", "\\", 0, 3},          // the trail byte '\\' is no backslash
      {"\x81\x41 \x81\x40", "\x81\x40", 0, 3},  // only the whole pair matches
      {"\x81", "\x81\x40", 0, -1},        // a lone lead byte is not the pair
      {"\x81\x40", "\x81", 0, -1},        // nor is a pair its lead byte
      {"ab", "\x81\x40" "b", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.found, findFirstOf(c.text, c.set, c.from)) << c.text << " / " << c.set;
  }
}

TEST(StringSearch, FindLastOf) {
  EXPECT_EQ(3, findLastOf("a;b;c", ";"));
  EXPECT_EQ(-1, findLastOf("abc", ";"));
  // The byte at 1 is a trail byte. Going backwards it would look like a delimiter, so character
  // boundaries have to be known from the start of the text.
  EXPECT_EQ(3, findLastOf("\x81;a;", ";"));
  EXPECT_EQ(3, findLastOf("a\\b/c", "\\/"));
}

TEST(StringTests, StartsWith) {
  String s("ABc");
  EXPECT_TRUE(s.startsWith("AB"));
  EXPECT_TRUE(s.startsWith(""));
  EXPECT_FALSE(s.startsWith("ab"));
  EXPECT_FALSE(s.startsWith("ABcd"));
  EXPECT_TRUE(s.startsWithNoCase("abC"));
  EXPECT_TRUE(s.startsWithNoCase(String("a")));
  EXPECT_FALSE(s.startsWithNoCase("abcd"));
}

// Equal bytes at the end are not enough: the suffix has to begin where a character begins. In 0x81
// 0x62 the last byte equals "b", but it is the second half of a pair.
TEST(StringTests, EndsWithNeverStartsOnATrailByte) {
  struct {
    const char* text;
    const char* suffix;
    bool ends;
  } cases[] = {
      {"abc", "bc", true}, {"abc", "", true}, {"ab", "abc", false}, {"abc", "bb", false},
      {"\x81\x62", "b", false},  // the bytes match, the character does not
      {"a\x81\x62", "\x81\x62", true},
      {"\x81\x62" "b", "b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ends, String(c.text).endsWith(c.suffix)) << c.text;
  EXPECT_TRUE(String("FILE.TXT").endsWithNoCase(".txt"));
  EXPECT_TRUE(String("a.Bat").endsWithNoCase(String(".BAT")));
  EXPECT_FALSE(String("\x81\x62").endsWithNoCase("B"));
}

// A pair is reported by its lead byte, so a caller looking for a backslash at the end of a path is
// not misled by a trail byte of that value.
TEST(StringTests, LastCharIsTheFirstByteOfTheLastCharacter) {
  EXPECT_EQ(0, String().lastChar());
  EXPECT_EQ('c', String("abc").lastChar());
  EXPECT_EQ('\x81', String("a\x81\x62").lastChar());
  EXPECT_EQ('c', String("\x81\x62" "c").lastChar());
  EXPECT_EQ('\x81', String("ab\x81").lastChar());  // lone lead byte at the end
}

TEST(StringMapChars, MapsSingleBytesAndCopiesPairs) {
  struct {
    const char* in;
    int (*fn)(int);
    const char* out;
  } cases[] = {
      {"a\\b\x81\\", backslashToSlash, "a/b\x81\\"},
      {"c:/x/y", slashToBackslash, "c:\\x\\y"},
      {"\"a\" \"b\"", removeQuote, "a b"},
      {"\x81\"", removeQuote, "\x81\""},
      {"ab\x81", toUpperAscii, "AB\x81"},  // lone lead byte: the walk ends at the terminator
      {"AbC\x82\x61", toLowerAscii, "abc\x82\x61"},
  };
  for (const auto& c : cases) {
    String s(c.in);
    // mapChars returns the new length, which is shorter than before when the mapping removes
    // characters, as removeQuote does.
    EXPECT_EQ(static_cast<int>(std::strlen(c.out)), s.mapChars(c.fn));
    EXPECT_EQ(c.out, bytes(s));
  }
  String empty;
  EXPECT_EQ(0, empty.mapChars(toUpperAscii));
  EXPECT_TRUE(empty.isEmptyRep());
}

// ---- Hashes and comparison ------------------------------------------------------

TEST(StringHash, HashTextSignExtendsEachByte) {
  EXPECT_EQ(0, hashText(""));
  EXPECT_EQ(0, hashText(nullptr));
  EXPECT_EQ(0xA0, hashText("ab"));
  EXPECT_EQ(0x123, hashText("abc"));
  EXPECT_EQ(0xFF81, hashText("\x81"));
  EXPECT_EQ(0x123, hashTextNoCase("ABC"));
  EXPECT_EQ(0x123, String("abc").hashValue());
  EXPECT_NE(0x123, String("ABC").hashValue());
  EXPECT_EQ(0x123, NoCaseString("ABC").hashValue());
}

// The tenth letter brings the hash to 0x8060, so the next shift pushes out the top bit. In the
// second text 0xFFE4 shifts to 0xFFC8, gives 0x49 with 0xFF81, and then 0x92 ^ 0x41 = 0xD3.
TEST(StringHash, WrapsAtSixteenBits) {
  EXPECT_EQ(0x23CD, hashText("abcdefghijklmnopq"));
  EXPECT_EQ(0xD3, hashText("\xE4\x81" "A"));  // high bytes extended mid-text too
}

// A Comparable that is no String. Its own compare is not what the test asks; it stands on the
// right-hand side.
class Unrelated : public Comparable {
 public:
  int compare(const Comparable&) const override { return 0; }
};

TEST(StringCompare, PlainStringsCompareBytes) {
  String abc("abc");
  EXPECT_EQ(0, abc.compare(String("abc")));
  EXPECT_LT(String("ABC").compare(abc), 0);
  // As unsigned values 0x81 is 129 and comes after "a" at 97. Compared as signed chars it would be
  // negative and come first.
  EXPECT_GT(String("\x81").compare(abc), 0);  // bytes compare unsigned
  EXPECT_GT(abc.compareText(nullptr), 0);
  EXPECT_EQ(0, String().compareText(nullptr));
  EXPECT_GT(abc.compare(Unrelated()), 0);  // a non-String counts as empty
  EXPECT_TRUE(abc == "abc");
  EXPECT_TRUE(abc != String("abd"));
}

TEST(StringCompare, NoCaseStringIgnoresAsciiCaseOnly) {
  NoCaseString upper("ABC");
  EXPECT_EQ(0, upper.compare(String("abc")));
  EXPECT_EQ(0, upper.compareText("aBc"));
  EXPECT_GT(upper.compareText(nullptr), 0);
  // These two bytes differ by 0x20, just as an ASCII letter and its other case do, but they lie
  // outside ASCII and stay different.
  EXPECT_NE(0, NoCaseString("\xC4").compareText("\xE4"));
  // "[" is 0x5B, between the two cases. Against "a" (0x61) it is smaller; if letters were folded
  // up it would be larger than "A" (0x41), and the sort order would change.
  EXPECT_LT(compareNoCaseText("[", "A"), 0);  // letters fold down, as stricmp
  EXPECT_EQ(0, compareNoCaseText(nullptr, ""));
  EXPECT_EQ(0, String("Hello").compareNoCase(String("hELLO")));
  EXPECT_LT(String("a").compareNoCase("B"), 0);
}

// Cloning does not carry the case-blind comparison along: the copy holds "ABC" and no longer
// equals "abc". Code that clones such keys must not rely on finding them in another case.
TEST(StringCompare, TheCloneOfANoCaseStringIsAPlainString) {
  NoCaseString upper("ABC");
  Object* clone = upper.clone();
  EXPECT_EQ(nullptr, dynamic_cast<NoCaseString*>(clone));
  auto* plain = dynamic_cast<String*>(clone);
  ASSERT_NE(nullptr, plain);
  EXPECT_NE(0, plain->compareText("abc"));
  delete clone;
}

TEST(StringLeadByte, Ranges) {
  for (int c = 0; c < 256; ++c) {
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    EXPECT_EQ(lead, isLeadByte(c)) << c;
    // Where char is signed, values from 0x80 on arrive negative here, so the char form has to give
    // the same answer as the int form.
    EXPECT_EQ(lead, isLeadByte(static_cast<char>(c))) << c;
  }
}

}  // namespace

// A control byte is shown as a caret and the character 0x40 away: 0x1B becomes "[" (0x5B) and 0x7F
// becomes "?" (0x3F). Bytes from 0x80 on pass unchanged, which keeps UTF-8 names readable.
TEST(CaretName, ControlBytesAreShownAsCaretLetters) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"c\x1b[2Jclear", "c^[[2Jclear"},
      {"t\x1b]2;TITLE\x07", "t^[]2;TITLE^G"},
      {"tab\there\x7f", "tab^Ihere^?"},
      {"\x01", "^A"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"ff\xff\x01", "ff\xff^A"},
  };
  for (const auto& c : cases) EXPECT_STREQ(caretName(c.name).text(), c.shown) << c.name;
}
