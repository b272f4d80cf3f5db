// The String-keyed hash table: 256 buckets chosen by the 16-bit hash of the
// key, chains kept in insertion order so that every listing is repeatable.
// Beside the buckets an index of full width (a 32-bit hash, open addressing)
// finds an entry, so a lookup, an insertion and a removal cost the same
// whatever the table holds; the buckets only fix the listing order.
#pragma once

#include "base/string.h"
#include "base/vector.h"

class DictionaryEntry : public Object {
 public:
  // The key shares the given key's text and is always a plain String.
  DictionaryEntry(const String& k, Object* v, uint32_t h) : key(k), value(v), fullHash(h) {}
  ~DictionaryEntry() override { delete value; }

  DictionaryEntry* next = nullptr;
  DictionaryEntry* previous = nullptr;
  String key;
  Object* value;
  uint32_t fullHash;
};

class Dictionary : public Object {
 public:
  constexpr explicit Dictionary(int bucketCount = 256) : bucketCount_(bucketCount) {}
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary&) = delete;
  ~Dictionary() override;

  Object* clone() const override;

  // Stores, replaces (deleting the old value) or, with a null value,
  // removes. 0; -1 when no bucket array; -2 when no entry could be made.
  int put(const String& key, Object* value);
  // Removes the entry and hands its value to the caller; null when absent.
  Object* take(const String& key);
  // Case-sensitive lookup by a C string.
  Object* get(const char* key) const;
  // Lookup by the key's text (keys are compared byte for byte).
  Object* find(const String& key) const { return get(key.text()); }
  // The value as a String, for the tables that hold texts.
  String* getString(const char* key) const {
    return static_cast<String*>(get(key));
  }

  // Counts the changes: every put and take adds one, so a value derived
  // from the table stays good while the count is what it was.
  uint32_t generation() const { return changes; }
  int size() const { return entries; }

  int bucketCount() const { return bucketCount_; }
  DictionaryEntry* bucket(int i) const { return buckets ? buckets[i].head : nullptr; }
  bool hasBuckets() const { return buckets != nullptr; }

 private:
  struct Chain {
    DictionaryEntry* head;
    DictionaryEntry* tail;
  };
  int bucketOf(uint16_t hash) const { return hash % bucketCount_; }
  // The index slot that holds the key, or the empty slot where it would go.
  int slotOf(const char* key, uint32_t hash) const;
  bool indexHasRoomForOneMore();
  void unlink(DictionaryEntry* e);
  void removeFromIndex(int slot);
  Chain* buckets = nullptr;
  DictionaryEntry** index = nullptr;
  int indexMask = -1;  // slots - 1, a power of two less one
  int entries = 0;
  int bucketCount_;
  uint32_t changes = 0;
};

// Walks a Dictionary by ascending bucket, each chain in insertion order.
class DictionaryIterator : public Iterator {
 public:
  explicit DictionaryIterator(const Dictionary& d);
  void next() override;
  Object* current() override { return entry; }
  DictionaryEntry* currentEntry() const { return entry; }

 private:
  void advanceBucket();
  const Dictionary& dictionary;
  DictionaryEntry* entry = nullptr;
  int bucketIndex = 0;
};
