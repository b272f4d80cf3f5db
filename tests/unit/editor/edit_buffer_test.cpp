/*
 * Checks that EditBuffer holds a line as the terminal shows it and can still give back the text it
 * came from. Two parallel arrays carry this: chars has the bytes on screen, with a control byte
 * written as "^" and a letter, and cellKinds says whether a cell stands alone or is half of a
 * two-cell unit. The tests put text in by string, key or range, then compare both arrays and the
 * copied-out text. Positions, counts and returned sizes are in cells, so a control byte counts as
 * two. Each buffer needs init() before it takes text.
 */
#include "editor/edit_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes(const EditBuffer& b) { return std::string(b.chars, b.length); }

// Kinds as digits: "0" one-byte, "1" first half, "2" second half.
std::string kinds(const EditBuffer& b) {
  std::string out;
  for (int i = 0; i < b.length; ++i) out += static_cast<char>('0' + b.cellKinds[i]);
  return out;
}

// A negative count asks for b.length cells whatever the start is, so a call with a start other
// than 0 passes its own count.
std::string logical(const EditBuffer& b, int from = 0, int count = -1) {
  String out;
  b.copyOut(from, count < 0 ? b.length : count, out);
  return std::string(out.text(), out.length());
}

struct DisplayCase {
  const char* text;
  const char* shown;
  const char* kinds;
};

// What a text looks like in the buffer, and that it comes back unchanged.
const DisplayCase displayCases[] = {
    {"ls -l", "ls -l", "00000"},
    {"a\x01z", "a^Az", "0120"},
    {"\t\r\x1b", "^I^M^[", "121212"},
    {"x\x7f", "x^?", "012"},
    {"\x82\xa0!", "\x82\xa0!", "120"},
    {"\x81\\", "\x81\\", "12"},            // a trail byte that looks like a backslash
    {"\xb1\xb2", "\xb1\xb2", "00"},         // half-width katakana are single bytes
    {"ab\x82", "ab\x82", "000"},            // a lead byte as the last byte stands alone
    {"\x82\n", "\x82^J", "012"},            // a lead byte before a control byte too
    {"\x82\xa0\x82", "\x82\xa0\x82", "120"},
};

TEST(EditBuffer, TextIsStoredInDisplayFormAndCopiedBackUnchanged) {
  for (const DisplayCase& c : displayCases) {
    SCOPED_TRACE(c.text);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    int width = b.insertText(c.text, 0);
    EXPECT_EQ(bytes(b), c.shown);
    EXPECT_EQ(kinds(b), c.kinds);
    EXPECT_EQ(width, b.length);
    EXPECT_EQ(EditBuffer::displayWidth(c.text), b.length);
    EXPECT_EQ(logical(b), c.text);
    EXPECT_EQ(b.chars[b.length], '\0');
  }
}

TEST(EditBuffer, ReplacingTheWholeLineGivesTheSameDisplayForm) {
  for (const DisplayCase& c : displayCases) {
    SCOPED_TRACE(c.text);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    b.insertText("some older text", 0);
    // The result is the change in length. "some older text" takes 15 cells, so "ls -l" with its 5
    // gives -10.
    EXPECT_EQ(b.replaceRange(0, b.length, c.text), static_cast<int>(std::string(c.shown).size()) - 15);
    EXPECT_EQ(bytes(b), c.shown);
    EXPECT_EQ(kinds(b), c.kinds);
  }
}

TEST(EditBuffer, KeysStoreTheirBytes) {
  struct Case {
    int key;
    int stored;
    const char* shown;
    const char* kinds;
  };
  // A key above 0xff can carry a double-byte character, lead byte first. In 0x810d the second byte
  // is no trail byte, so 0x81 stands alone and 0x0d becomes "^M", three cells in all. 0x8100
  // leaves just its lead byte, and 0x148 and 0x1ff store nothing.
  for (const Case& c : {Case{'a', 1, "a", "0"}, Case{0x01, 2, "^A", "12"}, Case{0x1b, 2, "^[", "12"},
                        Case{0x7f, 2, "^?", "12"}, Case{0xb1, 1, "\xb1", "0"},
                        Case{0x148, 0, "", ""}, Case{0x1ff, 0, "", ""},
                        Case{0x82a0, 2, "\x82\xa0", "12"}, Case{0x8100, 1, "\x81", "0"},
                        Case{0x810d, 3, "\x81^M", "012"}}) {
    SCOPED_TRACE(c.key);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    EXPECT_EQ(b.insertKey(c.key, 0), c.stored);
    EXPECT_EQ(bytes(b), c.shown);
    EXPECT_EQ(kinds(b), c.kinds);
  }
}

// A long line typed or piped in key by key grows the buffer a few times,
// not once every few keys (each growth copies the whole line).
TEST(EditBuffer, ALongLineGrowsTheBufferFewTimes) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  int growths = 0;
  for (int i = 0; i < 1000000; ++i) {
    const int before = b.capacity;
    ASSERT_EQ(b.insertText("x", b.length), 1);
    if (b.capacity != before) ++growths;
  }
  // Growing by a fixed n cells would take about 1000000 / n growths, so the bound holds only if
  // the steps get larger with the line.
  EXPECT_LT(growths, 40);
  EXPECT_FALSE(b.refusedForMemory());
}

TEST(EditBuffer, InsertingInTheMiddleKeepsBothSides) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  b.insertText("ad", 0);
  b.insertText("b\x02", 1);
  EXPECT_EQ(bytes(b), "ab^Bd");
  EXPECT_EQ(kinds(b), "00120");
  // Cells 1 to 3 are "b", "^" and "B"; the last two are one unit and come back as the single byte
  // 0x02.
  EXPECT_EQ(logical(b, 1, 3), "b\x02");
  // A range that ends inside a control unit copies its first half as it is.
  EXPECT_EQ(logical(b, 0, 3), "ab^");
}

TEST(EditBuffer, DeletingTakesAWholeUnit) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  b.insertText("a\x82\xa0\x03z", 0);  // a, a double-byte character, ^C, z
  // The cells are a at 0, the double-byte character at 1 and 2, ^C at 3 and 4, z at 5. Once the
  // character is gone ^C starts at 1, so the same position is deleted again.
  EXPECT_EQ(b.deleteAt(1), 2);
  EXPECT_EQ(bytes(b), "a^Cz");
  EXPECT_EQ(b.deleteAt(1), 2);
  EXPECT_EQ(bytes(b), "az");
  EXPECT_EQ(b.deleteAt(2), 0);
  EXPECT_EQ(b.deleteAt(-1), 0);
  EXPECT_EQ(b.deleteAt(1), 1);
  EXPECT_EQ(bytes(b), "a");
}

TEST(EditBuffer, UnitSizesInBothDirections) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  b.insertText("\x82\xa0" "a\x01", 0);  // "\x82\xa0" "a^A"
  struct Case {
    int at, here, before;
  };
  // The line has 5 cells. Before its start and from its end on there is no unit to measure, and
  // the size is 1, not 0.
  for (const Case& c : {Case{0, 2, 1}, Case{2, 1, 2}, Case{3, 2, 1}, Case{5, 1, 2}, Case{6, 1, 1}}) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(b.unitSize(c.at), c.here);
    EXPECT_EQ(b.unitSizeBefore(c.at), c.before);
  }
}

TEST(EditBuffer, GrowsPastItsFirstCapacityAndKeepsTheText) {
  EditBuffer b;
  ASSERT_EQ(b.init(), 0);
  EXPECT_EQ(b.capacity, EditBuffer::InitialCapacity);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    b.insertKey(c, b.length);
    expected += c;
  }
  EXPECT_EQ(bytes(b), expected);
  EXPECT_GE(b.capacity, 1000);
  std::string large(100000, 'x');
  EXPECT_EQ(b.insertText(large.c_str(), 500), 100000);
  EXPECT_EQ(b.length, 101000);
  EXPECT_EQ(bytes(b).substr(0, 500), expected.substr(0, 500));
  // The insertion at 500 pushes the old tail to 500 + 100000 = 100500.
  EXPECT_EQ(bytes(b).substr(100500), expected.substr(500));
}

TEST(EditBuffer, ReplaceGrowsOrShrinksBehindTheKeptPart) {
  struct Case {
    const char* before;
    int at, count;
    const char* text;
    const char* after;
    int change;
  };
  // A count past the end is cut to what is there: 99 cells from 0 of "abc" remove 3. The last
  // literal is split because "\x82c" would be read as one longer hex escape.
  for (const Case& c : {Case{"cd wo more", 3, 2, "work\\", "cd work\\ more", 3},
                        Case{"cd work\\ more", 3, 5, "x", "cd x more", -4},
                        Case{"abc", 3, 0, "\x01", "abc^A", 2},
                        Case{"abc", 0, 99, "", "", -3},
                        Case{"abc", 1, 1, "\x82", "a\x82" "c", 0}}) {
    SCOPED_TRACE(c.before);
    EditBuffer b;
    ASSERT_EQ(b.init(), 0);
    b.insertText(c.before, 0);
    EXPECT_EQ(b.replaceRange(c.at, c.count, c.text), c.change);
    EXPECT_EQ(bytes(b), c.after);
  }
}

TEST(EditBuffer, ReleasedBufferRefusesWork) {
  EditBuffer b;
  EXPECT_FALSE(b.allocated());
  EXPECT_EQ(b.insertText("abc", 0), 0);
  EXPECT_EQ(b.insertKey('a', 0), 0);
  // Here 0 is a valid result, the change when old and new text are equally long, so a refusal
  // needs a value of its own; the two inserts report it as 0 cells stored.
  EXPECT_EQ(b.replaceRange(0, 0, "x"), EditBuffer::NoRoom);
  ASSERT_EQ(b.init(), 0);
  b.insertText("abc", 0);
  b.release();
  EXPECT_EQ(b.length, 0);
  EXPECT_EQ(b.capacity, 0);
  EXPECT_EQ(b.chars, nullptr);
  EXPECT_EQ(b.cellKinds, nullptr);
}

}  // namespace
