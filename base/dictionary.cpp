/*
 * Owns keys and values in chained buckets: put deletes what it replaces or removes, while take
 * gives ownership back to its caller. The bucket array is allocated by the first put, so before
 * that lookups give null and a walk is over at once. A new key joins the tail of its chain, and
 * replacing a value keeps the entry's place.
 */
#include "base/dictionary.h"

#include <cstdlib>
#include <new>

Dictionary::Dictionary(const Dictionary& other)
    : Object(), bucketCount_(other.bucketCount_) {
  for (DictionaryIterator it(other); it.more(); it.next()) {
    DictionaryEntry* e = it.currentEntry();
    Object* copy = e->value ? e->value->clone() : nullptr;
    // An entry with a null value or one that cannot be cloned is left out; a clone that put
    // refuses is still owned here.
    if (copy && put(e->key, copy) != 0) delete copy;
  }
}

Dictionary::~Dictionary() {
  if (!buckets) return;
  for (int b = 0; b < bucketCount_; ++b) {
    for (DictionaryEntry* e = buckets[b]; e;) {
      DictionaryEntry* next = e->next;
      delete e;
      e = next;
    }
  }
  std::free(buckets);
}

Object* Dictionary::clone() const { return new Dictionary(*this); }

int Dictionary::put(const String& key, Object* value) {
  // Counted before anything is looked up, so even a call that changes nothing moves generation().
  ++changes;
  if (!buckets) {
    buckets = static_cast<DictionaryEntry**>(
        std::calloc(bucketCount_, sizeof(DictionaryEntry*)));
    if (!buckets) return -1;
  }
  // Pointing at the link rather than the entry lets the chain's head be removed or appended to
  // like any other place.
  DictionaryEntry** link = &buckets[bucketOf(key.hashValue())];
  for (; *link; link = &(*link)->next) {
    DictionaryEntry* e = *link;
    if (e->key.compare(key) != 0) continue;
    if (value) {
      // Storing the pointer already held must not delete it.
      if (e->value != value) delete e->value;
      e->value = value;
    } else {
      *link = e->next;
      delete e;
    }
    return 0;
  }
  if (!value) return 0;
  auto* entry = new (std::nothrow) DictionaryEntry(key, value);
  // On failure the value still belongs to the caller.
  if (!entry) return -2;
  *link = entry;
  return 0;
}

Object* Dictionary::take(const String& key) {
  ++changes;
  if (!buckets) return nullptr;
  for (DictionaryEntry** link = &buckets[bucketOf(key.hashValue())]; *link; link = &(*link)->next) {
    DictionaryEntry* e = *link;
    if (e->key.compare(key) != 0) continue;
    Object* value = e->value;
    // The entry's destructor deletes its value, so the link to it is cut first.
    e->value = nullptr;
    *link = e->next;
    delete e;
    return value;
  }
  return nullptr;
}

Object* Dictionary::get(const char* key) const {
  if (!buckets) return nullptr;
  for (DictionaryEntry* e = buckets[bucketOf(hashText(key))]; e; e = e->next) {
    if (e->key.compareText(key) == 0) return e->value;
  }
  return nullptr;
}

Object* Dictionary::find(const String& key) const {
  if (!buckets) return nullptr;
  for (DictionaryEntry* e = buckets[bucketOf(key.hashValue())]; e; e = e->next) {
    if (e->key.compare(key) == 0) return e->value;
  }
  return nullptr;
}

DictionaryIterator::DictionaryIterator(const Dictionary& d) : dictionary(d) {
  if (!d.hasBuckets()) return;
  // advanceBucket steps before it looks, so -1 makes it begin at bucket 0.
  bucketIndex = -1;
  advanceBucket();
}

void DictionaryIterator::advanceBucket() {
  for (;;) {
    ++bucketIndex;
    if (bucketIndex >= dictionary.bucketCount()) {
      entry = nullptr;
      bucketIndex = 0;
      return;
    }
    entry = dictionary.bucket(bucketIndex);
    if (entry) return;
  }
}

// The current entry must still be in the table, since its link is read here.
void DictionaryIterator::next() {
  if (!entry) return;
  if (entry->next) {
    entry = entry->next;
    return;
  }
  advanceBucket();
}
