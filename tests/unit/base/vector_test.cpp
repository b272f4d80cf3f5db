/*
 * Checks an array that owns the objects put into it, from growth and removal to sorting,
 * collapsing duplicates, splitting text into words and cloning. The test elements count themselves
 * while they live, and the fixture expects none to be left after a test, so a lost or doubly
 * deleted element shows up even where a test looks only at the order. Numbers can be compared and
 * copied, Plain objects can be neither, and show() turns a mixed Vector into one line of text to
 * compare.
 */
#include "base/vector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts live instances, so tests can tell what a Vector deleted.
struct Live {
  static int count;
};
// Number and Plain share this one count; a String is not in it.
int Live::count = 0;

class Number : public Comparable, Live {
 public:
  explicit Number(int v) : value(v) { ++count; }
  ~Number() override { --count; }
  Object* clone() const override { return new Number(value); }
  // The cast is unchecked, so a Number may only be compared with another Number. The test values
  // are small enough for the difference not to overflow.
  int compare(const Comparable& other) const override {
    return value - static_cast<const Number&>(other).value;
  }
  int value;
};

// An element without order and without a copy.
class Plain : public Object, Live {
 public:
  Plain() { ++count; }
  ~Plain() override { --count; }
};

// TearDown runs after the Vectors local to a test are destroyed. A count above 0 then means a
// leak, one below 0 an element deleted twice.
class VectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Live::count = 0; }
  void TearDown() override { EXPECT_EQ(0, Live::count); }

  // "1 2 P 3": numbers by value, P for an element without order.
  static std::string show(const Vector& v) {
    std::string out;
    for (int i = 0; i < v.count(); ++i) {
      if (!out.empty()) out += ' ';
      auto* n = dynamic_cast<Number*>(v[i]);
      auto* s = dynamic_cast<String*>(v[i]);
      // A String is shown by its text, so an empty one as the first element leaves no trace in the
      // result. Tests with such elements check the count as well.
      out += n ? std::to_string(n->value) : s ? std::string(s->text()) : "P";
    }
    return out;
  }

  static void appendNumbers(Vector& v, std::initializer_list<int> values) {
    for (int value : values) v.append(new Number(value));
  }
};

// The tenth element would take the last of the ten slots, so the array grows before it is full.
// That keeps v[v.count()] readable and null, as an end mark.
TEST_F(VectorTest, FirstAppendMakesTenSlotsAndTheTenthElementTwenty) {
  Vector v;
  EXPECT_EQ(0, v.capacity());
  appendNumbers(v, {1});
  EXPECT_EQ(10, v.capacity());
  appendNumbers(v, {2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(9, v.count());
  EXPECT_EQ(10, v.capacity());  // one slot always stays null
  appendNumbers(v, {10});
  EXPECT_EQ(20, v.capacity());
  EXPECT_EQ(nullptr, v[v.count()]);
}

TEST_F(VectorTest, AmortizedAppendAtLeastDoublesTheArray) {
  Vector v;
  EXPECT_EQ(-2, v.appendAmortized(nullptr));
  EXPECT_EQ(0, v.capacity());
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    int before = v.capacity();
    ASSERT_EQ(0, v.appendAmortized(new Number(i)));
    if (v.capacity() != before) capacities.push_back(v.capacity());
  }
  // Each step is twice the old size plus ten: 10, 30, 70, 150. Only four allocations serve a
  // hundred elements, where steps of ten would need about ten.
  EXPECT_EQ((std::vector<int>{10, 30, 70, 150}), capacities);
  EXPECT_EQ(100, v.count());
  EXPECT_EQ(nullptr, v[v.count()]);
}

TEST_F(VectorTest, AppendOfNullChangesNothing) {
  Vector v;
  EXPECT_EQ(-2, v.append(nullptr));
  EXPECT_EQ(0, v.count());
  EXPECT_EQ(0, v.capacity());
}

// The size asked for is taken as it is, without rounding up to ten, and a smaller request later
// does not shrink the array.
TEST_F(VectorTest, ReserveOnlyGrows) {
  Vector v;
  EXPECT_EQ(0, v.reserve(5));
  EXPECT_EQ(5, v.capacity());
  EXPECT_EQ(0, v.reserve(3));
  EXPECT_EQ(5, v.capacity());
  EXPECT_EQ(nullptr, v[0]);
}

TEST_F(VectorTest, RemoveAtHandsTheElementBack) {
  Vector v;
  appendNumbers(v, {1, 2, 3});
  EXPECT_EQ(nullptr, v.removeAt(3));
  EXPECT_EQ(nullptr, v.removeAt(-1));
  // Ownership goes to the caller along with the pointer, which is why the test deletes it itself.
  // The later elements move up and the freed slot becomes null again.
  Object* taken = v.removeAt(1);
  EXPECT_EQ(3, Live::count);  // not deleted
  EXPECT_EQ("1 3", show(v));
  EXPECT_EQ(nullptr, v[2]);
  delete taken;
}

TEST_F(VectorTest, DestructorAndClearDeleteTheElements) {
  {
    Vector v;
    appendNumbers(v, {1, 2});
    v.append(new Plain);
    EXPECT_EQ(3, Live::count);
  }
  EXPECT_EQ(0, Live::count);
  Vector v;
  appendNumbers(v, {1, 2});
  v.clear();
  EXPECT_EQ(0, v.count());
  EXPECT_EQ(0, Live::count);
}

TEST_F(VectorTest, SortPutsElementsWithoutOrderFirst) {
  Vector v;
  appendNumbers(v, {3});
  v.append(new Plain);
  appendNumbers(v, {1, 2});
  v.append(new Plain);
  v.sort();
  EXPECT_EQ("P P 1 2 3", show(v));
}

// Strings sort by their bytes, so "B" (0x42) comes before "a" (0x61), and "a" before the longer
// "ab".
TEST_F(VectorTest, SortOfStrings) {
  Vector v;
  for (const char* s : {"b", "B", "a", "ab"}) v.append(new String(s));
  v.sort();
  EXPECT_EQ("B a ab b", show(v));
}

class ByLastDigit : public Comparator {
 public:
  int compare(Object* a, Object* b) override {
    return static_cast<Number*>(a)->value % 10 - static_cast<Number*>(b)->value % 10;
  }
};

// The last digits 3, 1, 2, 4 and 0 are all different, so the expected order does not depend on how
// sortBy treats equal keys.
TEST_F(VectorTest, SortByUsesTheComparator) {
  Vector v;
  appendNumbers(v, {13, 21, 32, 4, 40});
  ByLastDigit comparator;
  v.sortBy(comparator);
  EXPECT_EQ("40 21 32 13 4", show(v));
  Vector one;
  appendNumbers(one, {5});
  one.sortBy(comparator);
  EXPECT_EQ("5", show(one));
}

// In the second case 23, 13 and 3 share the key 3 and must stay in that order, behind 11 and 21
// with the key 1.
TEST_F(VectorTest, SortStableKeepsTheOrderOfEqualElements) {
  ByLastDigit comparator;
  const struct {
    std::vector<int> given;
    const char* sorted;
  } cases[] = {
      {{13, 21, 32, 4, 40}, "40 21 32 13 4"},
      {{23, 13, 3, 11, 21}, "11 21 23 13 3"},
      {{5}, "5"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    Vector v;
    for (int n : c.given) v.append(new Number(n));
    v.sortStable(comparator);
    EXPECT_EQ(c.sorted, show(v));
  }
  // Many elements: the tens give the original position, the last digit the
  // key, so a stable sort leaves the tens rising within each key.
  Vector big;
  // The last digit falls as i rises: 0, 19, 28, 37 and so on. The input is thus far from sorted,
  // and each of the ten keys occurs 500 times.
  for (int i = 0; i < 5000; ++i) big.append(new Number(i * 10 + i * 9 % 10));
  big.sortStable(comparator);
  for (int i = 1; i < big.count(); ++i) {
    int a = static_cast<Number*>(big.at(i - 1))->value, b = static_cast<Number*>(big.at(i))->value;
    ASSERT_TRUE(a % 10 < b % 10 || (a % 10 == b % 10 && a < b)) << a << " before " << b;
  }
}

// Only neighbours are compared, so equal elements further apart both stay unless the Vector is
// sorted first.
TEST_F(VectorTest, UniqueCollapsesEqualNeighboursAndDeletesTheRest) {
  Vector v;
  for (const char* s : {"a", "a", "b", "b", "b", "c"}) v.append(new String(s));
  v.unique();
  EXPECT_EQ("a b c", show(v));

  Vector numbers;
  appendNumbers(numbers, {1, 1, 2, 2, 2, 3});
  EXPECT_EQ(6, Live::count);
  numbers.unique();
  EXPECT_EQ("1 2 3", show(numbers));
  EXPECT_EQ(3, Live::count);  // the three removed elements were deleted
}

// The second 1 goes as well, although a Plain stood between the two: after the Plain is dropped,
// it is compared with the last element that was kept.
TEST_F(VectorTest, UniqueDeletesElementsWithoutOrderAfterTheFirst) {
  Vector v;
  appendNumbers(v, {1});
  v.append(new Plain);
  appendNumbers(v, {1, 2});
  v.unique();
  EXPECT_EQ("1 2", show(v));
  EXPECT_EQ(2, Live::count);
}

// With nothing comparable to start from, the call leaves the whole Vector alone, even the two
// equal numbers behind the Plain.
TEST_F(VectorTest, UniqueStopsWhenTheFirstElementHasNoOrder) {
  Vector v;
  v.append(new Plain);
  appendNumbers(v, {1, 1});
  v.unique();
  EXPECT_EQ("P 1 1", show(v));
}

TEST_F(VectorTest, SplitWordsAppendsOneStringPerWord) {
  struct {
    const char* text;
    int words;
    const char* shown;
  } cases[] = {
      {"  a \"b c\"  d ", 3, "a \"b c\" d"},
      {"   ", 1, ""},  // one empty String
      {"", 0, ""},
      {"one", 1, "one"},
  };
  for (const auto& c : cases) {
    Vector v;
    EXPECT_EQ(c.words, v.splitWords(c.text)) << c.text;
    EXPECT_EQ(c.words, v.count());
    EXPECT_EQ(c.shown, show(v));
  }
  Vector v;
  v.splitWords("x");
  // The result counts the words added by this call, not the elements now in the Vector.
  EXPECT_EQ(2, v.splitWords("y z"));
  EXPECT_EQ("x y z", show(v));
}

// The words of a text replace the elements from the first one given on,
// however many there were; a text of one word is shared, so changing
// either afterwards leaves the other as it was.
TEST_F(VectorTest, ReplaceWordsTakesTheWordsOfTheText) {
  struct {
    const char* text;
    int words;
    const char* shown;
  } cases[] = {
      {"one", 1, "$0 one"},
      {"\"a\"b", 1, "$0 \"a\"b"},
      {"a \"b c\" d", 3, "$0 a \"b c\" d"},
      {" a ", 1, "$0 a"},
      {"   ", 1, "$0 "},  // one empty String
      {"", 0, "$0"},
  };
  for (const auto& c : cases) {
    Vector v;
    v.splitWords("$0 x y z");
    EXPECT_EQ(c.words, v.replaceWords(1, c.text)) << c.text;
    EXPECT_EQ(c.shown, show(v)) << c.text;
  }
  Vector v;
  v.splitWords("$0 x y");
  String text("word");
  EXPECT_EQ(1, v.replaceWords(1, text));
  text.append("s");
  EXPECT_EQ("$0 word", show(v));
  v.stringAt(1)->append("y");
  EXPECT_STREQ("words", text.text());
  // The argument belongs to an element that the call is about to replace, so its text has to be
  // held before that element is deleted.
  EXPECT_EQ(1, v.replaceWords(1, *v.stringAt(1)));  // an element itself
  EXPECT_EQ("$0 wordy", show(v));
  // Index 2 is the count here, one past the last element: nothing is replaced and the words are
  // added at the end.
  EXPECT_EQ(2, v.replaceWords(2, "p q"));
  EXPECT_EQ("$0 wordy p q", show(v));
}

// The clone has its own elements, so deleting it leaves the first Vector whole. The count goes
// from 2 to 3 and back to 2; the String in both Vectors is not counted.
TEST_F(VectorTest, CloneCopiesDeeplyAndLeavesOutWhatCannotBeCopied) {
  Vector v;
  appendNumbers(v, {1});
  v.append(new Plain);
  v.append(new String("s"));
  Object* clone = v.clone();
  auto* copy = dynamic_cast<Vector*>(clone);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("1 s", show(*copy));
  EXPECT_NE(v[0], (*copy)[0]);
  EXPECT_EQ(3, Live::count);  // one more Number, no Plain
  delete clone;
  EXPECT_EQ(2, Live::count);
}

}  // namespace
