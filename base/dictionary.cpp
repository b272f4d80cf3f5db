#include "base/dictionary.h"

#include <cstdlib>
#include <new>

namespace {

// FNV-1a over the key's bytes: the index's hash, of full width so that
// 100,000 keys spread as well as 100.
uint32_t fullHashOf(const char* key) {
  uint32_t h = 2166136261u;
  for (const char* p = key; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
  return h;
}

constexpr int FirstIndexSize = 16;

}  // namespace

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
    for (DictionaryEntry* e = buckets[b].head; e;) {
      DictionaryEntry* next = e->next;
      delete e;
      e = next;
    }
  }
  std::free(buckets);
  std::free(index);
}

Object* Dictionary::clone() const { return new Dictionary(*this); }

// Linear probing: the slots after a key's home slot up to the first empty
// one hold every key that hashes there (removals shift entries back, so no
// marker of a removed key is ever needed).
int Dictionary::slotOf(const char* key, uint32_t hash) const {
  for (int slot = static_cast<int>(hash) & indexMask;; slot = (slot + 1) & indexMask) {
    DictionaryEntry* e = index[slot];
    if (!e || (e->fullHash == hash && e->key.compareText(key) == 0)) return slot;
  }
}

// Keeps the index at most half full, doubling it (and placing every entry
// again) when one more would pass that.
bool Dictionary::indexHasRoomForOneMore() {
  if (index && (entries + 1) * 2 <= indexMask + 1) return true;
  const int size = index ? (indexMask + 1) * 2 : FirstIndexSize;
  auto* grown = static_cast<DictionaryEntry**>(std::calloc(static_cast<size_t>(size), sizeof(DictionaryEntry*)));
  if (!grown) return false;
  DictionaryEntry** old = index;
  const int oldSize = indexMask + 1;
  index = grown;
  indexMask = size - 1;
  for (int i = 0; i < oldSize; ++i)
    if (old[i]) index[slotOf(old[i]->key.text(), old[i]->fullHash)] = old[i];
  std::free(old);
  return true;
}

// Empties a slot and moves back the entries after it that would no longer
// be found past the gap.
void Dictionary::removeFromIndex(int slot) {
  index[slot] = nullptr;
  for (int next = (slot + 1) & indexMask; index[next]; next = (next + 1) & indexMask) {
    DictionaryEntry* e = index[next];
    const int home = static_cast<int>(e->fullHash) & indexMask;
    // The entry may stay when its home lies cyclically in (slot, next].
    const bool stays = slot <= next ? (slot < home && home <= next) : (slot < home || home <= next);
    if (stays) continue;
    index[slot] = e;
    index[next] = nullptr;
    slot = next;
  }
  --entries;
}

void Dictionary::unlink(DictionaryEntry* e) {
  Chain& chain = buckets[bucketOf(hashText(e->key.text()))];
  (e->previous ? e->previous->next : chain.head) = e->next;
  (e->next ? e->next->previous : chain.tail) = e->previous;
}

int Dictionary::put(const String& key, Object* value) {
  ++changes;
  if (!buckets) {
    buckets = static_cast<Chain*>(std::calloc(static_cast<size_t>(bucketCount_), sizeof(Chain)));
    if (!buckets) return -1;
  }
  const uint32_t hash = fullHashOf(key.text());
  if (index) {
    const int slot = slotOf(key.text(), hash);
    if (DictionaryEntry* e = index[slot]) {
      if (!value) {
        removeFromIndex(slot);
        unlink(e);
        delete e;
      } else if (e->value != value) {
        delete e->value;
        e->value = value;
      }
      return 0;
    }
  }
  if (!value) return 0;
  if (!indexHasRoomForOneMore()) return -2;
  auto* entry = new (std::nothrow) DictionaryEntry(key, value, hash);
  if (!entry) return -2;
  index[slotOf(key.text(), hash)] = entry;
  ++entries;
  Chain& chain = buckets[bucketOf(hashText(key.text()))];
  entry->previous = chain.tail;
  (chain.tail ? chain.tail->next : chain.head) = entry;
  chain.tail = entry;
  return 0;
}

Object* Dictionary::take(const String& key) {
  ++changes;
  if (!index) return nullptr;
  const int slot = slotOf(key.text(), fullHashOf(key.text()));
  DictionaryEntry* e = index[slot];
  if (!e) return nullptr;
  removeFromIndex(slot);
  unlink(e);
  Object* value = e->value;
  e->value = nullptr;
  delete e;
  return value;
}

Object* Dictionary::get(const char* key) const {
  if (!index) return nullptr;
  DictionaryEntry* e = index[slotOf(key, fullHashOf(key))];
  return e ? e->value : nullptr;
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
