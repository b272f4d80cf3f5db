#include "base/inline_vector.h"

#include <gtest/gtest.h>

#include "base/string.h"

namespace {

std::string joined(const InlineVector<String, 2>& items) {
  std::string out;
  for (const String& item : items) out += std::string(item.text()) + ",";
  return out;
}

// Past its inline room it moves to the heap and keeps every element; an
// element pushed again while the array grows is copied whole.
TEST(InlineVector, GrowsPastItsInlineRoomAndCopies) {
  InlineVector<String, 2> items;
  EXPECT_TRUE(items.empty());
  items.push_back("a");
  items.push_back("b");
  items.push_back(items[0]);  // grows while the source lives in it
  items.push_back("d");
  items.push_back(items.back());
  EXPECT_EQ(items.size(), 5u);
  EXPECT_EQ(joined(items), "a,b,a,d,d,");
  InlineVector<String, 2> copy(items);
  items[0] = "z";
  EXPECT_EQ(joined(copy), "a,b,a,d,d,");
  InlineVector<String, 2> small;
  small.push_back("x");
  small = copy;
  EXPECT_EQ(joined(small), "a,b,a,d,d,");
  small.clear();
  EXPECT_TRUE(small.empty());
  small.reserve(8);
  small.push_back("y");
  EXPECT_EQ(joined(small), "y,");
}

}  // namespace
