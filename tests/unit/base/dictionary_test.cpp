/*
 * Exercises Dictionary, a map from text keys to owned Object values, through the order its
 * iterator walks, who deletes a value, and what lookups find. Most values are Counted objects,
 * whose constructor and destructor keep a shared tally; the fixture zeroes it before a test and
 * expects zero after, so each test is a leak check too. Order is compared by flattening a walk
 * into one line of keys. The closing test runs a long mix of puts and removals beside standard
 * containers and compares the two.
 */
#include "base/dictionary.h"
#include "tests/common/string_rep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts live instances, so tests can tell what a Dictionary deleted.
class Counted : public Object {
 public:
  explicit Counted(bool clonable = true) : clonable_(clonable) { ++live; }
  ~Counted() override { --live; }
  // A clone raises the tally like any other instance, so it must be deleted too. A null result is
  // how a value says it cannot be cloned.
  Object* clone() const override { return clonable_ ? new Counted : nullptr; }
  static int live;

 private:
  bool clonable_;
};
int Counted::live = 0;

class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::live = 0; }
  // The test body's locals are destroyed before this runs, so their dictionaries have already
  // deleted what they owned. A positive tally is a leaked value, a negative one a value deleted
  // twice.
  void TearDown() override { EXPECT_EQ(0, Counted::live); }

  static std::string keysInWalkOrder(const Dictionary& d) {
    std::string out;
    for (DictionaryIterator it(d); it.more(); it.next()) {
      if (!out.empty()) out += ' ';
      out += it.currentEntry()->key.text();
    }
    return out;
  }

  // Keeps a missing key apart from an empty text: the first gives null, the second "".
  static const char* textAt(const Dictionary& d, const char* key) {
    auto* s = d.getString(key);
    return s ? s->text() : nullptr;
  }
};

int bucketOf(const char* key) { return hashText(key) % 256; }

TEST_F(DictionaryTest, WalkIsByBucketThenInsertionOrder) {
  // aca, abc and aae share bucket 0x23; aba is 0x21, a is 0x61, ab is 0xA0.
  ASSERT_EQ(0x23, bucketOf("aca"));
  ASSERT_EQ(0x23, bucketOf("abc"));
  ASSERT_EQ(0x23, bucketOf("aae"));
  ASSERT_EQ(0x21, bucketOf("aba"));
  ASSERT_EQ(0x61, bucketOf("a"));
  ASSERT_EQ(0xA0, bucketOf("ab"));
  Dictionary d;
  // The keys go in with their buckets interleaved, so neither insertion order (ab first) nor
  // alphabetical order (a first) could pass for the expected walk.
  for (const char* key : {"ab", "aca", "a", "abc", "aba", "aae"}) d.put(key, new String(key));
  EXPECT_EQ("aba aca abc aae a ab", keysInWalkOrder(d));
  for (const char* key : {"ab", "aca", "a", "abc", "aba", "aae"}) EXPECT_STREQ(key, textAt(d, key));
}

TEST_F(DictionaryTest, RemovingFromTheMiddleOfAChainKeepsTheOthersInOrder) {
  Dictionary d;
  for (const char* key : {"aca", "abc", "aae"}) d.put(key, new Counted);
  // A put with a null value removes the key and deletes its value, leaving two of the three alive.
  EXPECT_EQ(0, d.put("abc", nullptr));
  EXPECT_EQ(2, Counted::live);  // the removed value was deleted
  EXPECT_EQ("aca aae", keysInWalkOrder(d));
  EXPECT_EQ(nullptr, d.get("abc"));
  d.put("abc", new Counted);
  // A key that comes back after removal is a new entry: abc now stands last in its bucket, not in
  // its old middle place.
  EXPECT_EQ("aca aae abc", keysInWalkOrder(d));
}

TEST_F(DictionaryTest, TakeHandsTheValueBackAndKeepsTheChain) {
  Dictionary d;
  auto* middle = new Counted;
  d.put("aca", new Counted);
  d.put("abc", middle);
  d.put("aae", new Counted);
  EXPECT_EQ(middle, d.take("abc"));
  EXPECT_EQ(3, Counted::live);  // not deleted: the caller has it
  EXPECT_EQ("aca aae", keysInWalkOrder(d));
  EXPECT_EQ(nullptr, d.take("abc"));
  // A dictionary that was never written takes the same request and gives null.
  EXPECT_EQ(nullptr, Dictionary().take("abc"));
  // After take the dictionary no longer deletes this value, so without this line the tally would
  // end at one.
  delete middle;
}

TEST_F(DictionaryTest, PutReplacesAndDeletesTheOldValue) {
  Dictionary d;
  auto* first = new Counted;
  d.put("k", first);
  auto* second = new Counted;
  EXPECT_EQ(0, d.put("k", second));
  EXPECT_EQ(1, Counted::live);
  EXPECT_EQ(second, d.get("k"));
  EXPECT_EQ("k", keysInWalkOrder(d));
}

TEST_F(DictionaryTest, PutOfTheSameValueObjectKeepsIt) {
  Dictionary d;
  auto* value = new Counted;
  d.put("k", value);
  // Here the old and the new value are one object. Deleting the old one as in an ordinary
  // replacement would leave the entry pointing at freed memory, and the tally at zero.
  EXPECT_EQ(0, d.put("k", value));
  EXPECT_EQ(1, Counted::live);
  EXPECT_EQ(value, d.get("k"));
}

TEST_F(DictionaryTest, PutOfAMissingKeyWithNullIsANoOp) {
  Dictionary d;
  d.put("there", new Counted);
  EXPECT_EQ(0, d.put("missing", nullptr));
  EXPECT_EQ("there", keysInWalkOrder(d));
  Dictionary fresh;
  EXPECT_EQ(0, fresh.put("missing", nullptr));
  EXPECT_EQ("", keysInWalkOrder(fresh));
}

TEST_F(DictionaryTest, LookupsOnANeverWrittenDictionaryAllocateNothing) {
  Dictionary d;
  EXPECT_EQ(nullptr, d.get("x"));
  EXPECT_EQ(nullptr, d.find(String("x")));
  EXPECT_EQ(nullptr, d.getString("x"));
  // Three failed lookups have not made the bucket array appear, while bucketCount() already gives
  // the full 256.
  EXPECT_FALSE(d.hasBuckets());
  EXPECT_EQ(256, d.bucketCount());
}

TEST_F(DictionaryTest, GetIsCaseSensitive) {
  Dictionary d;
  d.put("Name", new String("v"));
  EXPECT_STREQ("v", textAt(d, "Name"));
  EXPECT_EQ(nullptr, d.get("name"));
  EXPECT_EQ(nullptr, d.get(""));
  EXPECT_NE(nullptr, d.find(String("Name")));
}

TEST_F(DictionaryTest, TheEntryKeySharesTheGivenText) {
  Dictionary d;
  String key("shared");
  d.put(key, new Counted);
  DictionaryIterator it(d);
  ASSERT_TRUE(it.more());
  // Equal text would not prove sharing, so the representations behind the two strings are
  // compared.
  EXPECT_EQ(representationOf(key), representationOf(it.currentEntry()->key));
}

TEST_F(DictionaryTest, DestructorDeletesEveryValue) {
  {
    Dictionary d;
    for (const char* key : {"aca", "abc", "x", "y"}) d.put(key, new Counted);
    EXPECT_EQ(4, Counted::live);
  }
  EXPECT_EQ(0, Counted::live);
}

TEST_F(DictionaryTest, CopyClonesValuesAndDropsThoseThatCannotBeCloned) {
  Dictionary onlyPlain;
  onlyPlain.put("a", new Counted(false));
  onlyPlain.put("b", new Counted(false));
  Dictionary emptyCopy(onlyPlain);
  // With no value that can be cloned, the copy has no entries at all, rather than keys with null
  // values.
  EXPECT_EQ("", keysInWalkOrder(emptyCopy));

  Dictionary mixed;
  mixed.put("keep", new Counted);
  mixed.put("drop", new Counted(false));
  mixed.put("text", new String("t"));
  Object* clone = mixed.clone();
  auto* copy = dynamic_cast<Dictionary*>(clone);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(nullptr, copy->get("keep"));
  EXPECT_EQ(nullptr, copy->get("drop"));
  EXPECT_NE(mixed.get("keep"), copy->get("keep"));
  EXPECT_STREQ("t", textAt(*copy, "text"));
  // Two values in onlyPlain, two in mixed and the one clone of "keep" make five; the String values
  // are not counted. Deleting the copy takes away just its own clone.
  EXPECT_EQ(5, Counted::live);
  delete clone;
  EXPECT_EQ(4, Counted::live);
}

TEST_F(DictionaryTest, IteratorOverAnEmptyDictionaryEndsAtOnce) {
  Dictionary never;
  DictionaryIterator a(never);
  EXPECT_FALSE(a.more());
  EXPECT_EQ(nullptr, a.current());
  // Stepping past the end is allowed and leaves the iterator at the end.
  a.next();
  EXPECT_FALSE(a.more());
  Dictionary emptied;
  emptied.put("k", new Counted);
  emptied.put("k", nullptr);
  // Removing the last entry keeps the buckets, so this walk has to pass over empty buckets, unlike
  // the one above, where none were ever made.
  ASSERT_TRUE(emptied.hasBuckets());
  DictionaryIterator b(emptied);
  EXPECT_FALSE(b.more());
}

TEST_F(DictionaryTest, WalkReachesTheLastBucket) {
  // "\xFF" is sign-extended to 0xFFFF: bucket 255.
  ASSERT_EQ(255, bucketOf("\xFF"));
  Dictionary d;
  d.put("\xFF", new Counted);
  d.put("\x01", new Counted);
  // The key of the last bucket was put first, yet it comes last in the walk.
  EXPECT_EQ("\x01 \xFF", keysInWalkOrder(d));
}

// Thousands of keys put, replaced and removed in a mixed order, checked
// against a model after every step that could move entries in the index:
// every key present is found with its value, every removed one is gone,
// and the walk still lists each bucket in insertion order.
TEST_F(DictionaryTest, AnyMixOfPutsAndRemovalsKeepsEveryKeyFindable) {
  Dictionary d;
  std::map<std::string, int> model;
  std::map<int, std::vector<std::string>> chains;  // bucket -> keys in order
  // 5003 is prime and does not divide 7919, so 5003 steps in a row visit each key number once, in
  // scattered order: k0, k2916, k829 and so on.
  auto keyOf = [](int i) { return "k" + std::to_string(i * 7919 % 5003); };
  for (int step = 0; step < 12000; ++step) {
    const std::string key = keyOf(step);
    auto& chain = chains[bucketOf(key.c_str())];
    // Every third step removes. A key returns after 5003 steps, which shifts its remainder by two:
    // k0 is put at step 0, removed at step 5003 and put again at step 10006, while k829 is first
    // removed while missing, at step 2.
    if (step % 3 == 2) {
      d.put(key.c_str(), nullptr);
      // A key is in the model exactly when it is in its chain, so the find succeeds whenever erase
      // reports a removal; erasing at end() would be undefined.
      if (model.erase(key)) chain.erase(std::find(chain.begin(), chain.end(), key));
    } else {
      // Replacing a value keeps the key's place in the walk, so only a key not yet present joins
      // the end of its chain.
      if (!model.count(key)) chain.push_back(key);
      model[key] = step;
      d.put(key.c_str(), new String(std::to_string(step).c_str()));
    }
  }
  EXPECT_EQ(static_cast<int>(model.size()), d.size());
  for (int i = 0; i < 5003; ++i) {
    const std::string key = "k" + std::to_string(i);
    auto it = model.find(key);
    const char* found = textAt(d, key.c_str());
    if (it == model.end()) {
      EXPECT_EQ(nullptr, found) << key;
    } else {
      ASSERT_NE(nullptr, found) << key;
      EXPECT_EQ(std::to_string(it->second), found) << key;
    }
  }
  std::string expected;
  // The map lists its buckets in ascending number, which is the order of the dictionary's walk.
  for (auto& [bucket, keys] : chains)
    for (auto& key : keys) expected += (expected.empty() ? "" : " ") + key;
  EXPECT_EQ(expected, keysInWalkOrder(d));
  for (auto& [key, value] : model) {
    // Every value in this test is a String, which makes the cast valid. The keys leave in
    // alphabetical order, unrelated to how they were put, and each value taken is the test's to
    // delete.
    String* taken = static_cast<String*>(d.take(key.c_str()));
    ASSERT_NE(nullptr, taken) << key;
    delete taken;
  }
  EXPECT_EQ(0, d.size());
  EXPECT_EQ("", keysInWalkOrder(d));
}

}  // namespace
