#include "editor/history.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

uint64_t byteMask(const char* text) {
  uint64_t mask = 0;
  for (const char* p = text; *p != '\0'; ++p) mask |= uint64_t{1} << (static_cast<unsigned char>(*p) & 63);
  return mask;
}

// True when a character of `text` begins at byte `at`.
bool startsCharacter(const char* text, int at) {
  int i = 0;
  while (i < at) i += characterSize(text + i);
  return i == at;
}

// Where `text` stands in `entry` on a character's start, or -1.
int findOnCharacter(const String& entry, const String& text) {
  for (const char* hit = std::strstr(entry.text(), text.text()); hit != nullptr;
       hit = std::strstr(hit + 1, text.text())) {
    const int at = static_cast<int>(hit - entry.text());
    if (startsCharacter(entry.text(), at)) return at;
  }
  return -1;
}

}  // namespace

int History::slotOf(int i) const {
  // With 5 entries, -1 becomes slot 4 and -5 slot 0; -6 becomes -1 and is refused.
  int slot = i < 0 ? count() + i : i;
  return slot >= 0 && slot < count() ? slot : -1;
}

const String* History::entryAt(int i) const {
  int slot = slotOf(i);
  return slot < 0 ? nullptr : stringAt(slot);
}

// A history file may hold many thousand lines.
int History::appendCopy(const String& s) {
  auto* entry = new String(s);
  if (appendAmortized(entry) == 0) return 0;
  delete entry;
  return -1;
}

int History::copyEntry(int i, String& out) const {
  const String* entry = entryAt(i);
  if (entry == nullptr) return -1;
  out = *entry;
  return 0;
}

int History::setEntry(int i, const String& s) {
  int slot = slotOf(i);
  if (slot < 0) return -1;
  if (slot < order.ordered) order.stale = true;
  *stringAt(slot) = s;
  if (slot < static_cast<int>(byteMasks.size())) byteMasks[static_cast<size_t>(slot)] = byteMask(s.text());
  return 0;
}

void History::dropDuplicate() {
  if (count() >= 2 && *stringAt(count() - 1) == *stringAt(count() - 2)) dropNewest();
}

void History::dropNewest() {
  if (count() == 0) return;
  if (count() - 1 < order.ordered) order.stale = true;
  if (static_cast<int>(byteMasks.size()) > count() - 1) byteMasks.resize(static_cast<size_t>(count() - 1));
  delete removeAt(count() - 1);
}

int History::loadFrom(Reader& reader) {
  int lines = 0;
  String line;
  while (readLine(reader, line) >= 0) {
    if (appendCopy(line) != 0) break;
    ++lines;
  }
  return lines;
}

int History::searchSubstring(const char* text, String& out) const {
  // With fewer than two entries the start is negative and the loop does not run.
  for (int i = count() - 2; i >= 0; --i) {
    if (std::strstr(stringAt(i)->text(), text) != nullptr) {
      out = *stringAt(i);
      return 0;
    }
  }
  return -1;
}

int History::searchPrefix(const char* text, String& out) const {
  const int found = findPrefix(String(text), count() - 2, -1);
  if (found < 0) return -1;
  out = *stringAt(found);
  return 0;
}

namespace {

// A history this short is walked whole: an index would gain nothing.
constexpr int ShortHistory = 1024;

// Entries appended since the order was made that are walked one by one
// before they are merged into it.
constexpr int TailLimit = 2048;

// Byte-wise order of C texts (strcmp compares bytes as unsigned). Entries
// of the same text may stand in any order: the trees tell their indexes.
bool textBefore(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

struct Keyed {
  const char* text;
  int slot;
};

unsigned char byteAt(const Keyed& k, int depth) { return static_cast<unsigned char>(k.text[depth]); }

// Sorts entries whose texts agree in their first `depth` bytes by the rest,
// a byte at a time (a three-way partition by the byte at `depth`, the equal
// part going on to the next byte): each byte of the prefixes that tell
// entries apart is read a few times, where comparing whole texts would
// read the bytes they share again at every comparison. The largest of the
// three parts is sorted on in this call and only the other two, each at
// most half of the entries, in a call of their own, so that no history,
// however its lines are made, nests the calls more than log2 of its size.
void sortFrom(Keyed* keys, int n, int depth) {
  while (n > 1) {
    if (n < 12) {
      std::sort(keys, keys + n, [depth](const Keyed& a, const Keyed& b) {
        return textBefore(a.text + depth, b.text + depth);
      });
      return;
    }
    const unsigned char pivot = byteAt(keys[n / 2], depth);
    int below = 0, at = 0, above = n;
    while (at < above) {
      const unsigned char c = byteAt(keys[at], depth);
      if (c < pivot) std::swap(keys[below++], keys[at++]);
      else if (c > pivot) std::swap(keys[at], keys[--above]);
      else ++at;
    }
    // The equal part: texts that end here are all the same text.
    struct Part {
      Keyed* keys;
      int n;
      int depth;
    } parts[3] = {{keys, below, depth},
                  {keys + below, pivot == 0 ? 0 : above - below, depth + 1},
                  {keys + above, n - above, depth}};
    Part* largest = &parts[0];
    for (Part& part : parts)
      if (part.n > largest->n) largest = &part;
    for (Part& part : parts)
      if (&part != largest) sortFrom(part.keys, part.n, part.depth);
    keys = largest->keys;
    n = largest->n;
    depth = largest->depth;
  }
}

}  // namespace

void History::sortEntries(std::vector<int>::iterator from, std::vector<int>::iterator to) const {
  std::vector<Keyed> keys;
  keys.reserve(static_cast<size_t>(to - from));
  for (auto i = from; i != to; ++i) keys.push_back({stringAt(*i)->text(), *i});
  sortFrom(keys.data(), static_cast<int>(keys.size()), 0);
  for (const Keyed& k : keys) *from++ = k.slot;
}

void History::buildTrees() const {
  const int n = static_cast<int>(order.slots.size());
  order.leaves = 1;
  while (order.leaves < n) order.leaves *= 2;
  order.newest.assign(static_cast<size_t>(2 * order.leaves), -1);
  order.oldest.assign(static_cast<size_t>(2 * order.leaves), INT_MAX);
  for (int i = 0; i < n; ++i)
    order.newest[static_cast<size_t>(order.leaves + i)] = order.oldest[static_cast<size_t>(order.leaves + i)] =
        order.slots[static_cast<size_t>(i)];
  for (int node = order.leaves - 1; node >= 1; --node) {
    const auto left = static_cast<size_t>(2 * node);
    order.newest[static_cast<size_t>(node)] = std::max(order.newest[left], order.newest[left + 1]);
    order.oldest[static_cast<size_t>(node)] = std::min(order.oldest[left], order.oldest[left + 1]);
  }
}

// Merges the sorted slots from `tail` on into the sorted ones before it:
// each goes in where a binary search through the rest of those puts it, so
// the texts compared are a few for each entry merged in, not one for each
// entry of the order.
void History::mergeTail(int tail) const {
  std::vector<int> merged;
  merged.reserve(order.slots.size());
  const auto head = order.slots.begin();
  auto kept = head;
  for (auto added = head + tail; added != order.slots.end(); ++added) {
    const char* text = stringAt(*added)->text();
    const auto at = std::upper_bound(kept, head + tail, text,
                                     [this](const char* t, int slot) { return textBefore(t, stringAt(slot)->text()); });
    merged.insert(merged.end(), kept, at);
    merged.push_back(*added);
    kept = at;
  }
  merged.insert(merged.end(), kept, head + tail);
  order.slots.swap(merged);
}

// False when there is no order to use (a short history, or no memory).
// Made whole the first time and after a change inside it; else the tail
// is merged in once it grew past TailLimit.
bool History::updateOrder() const {
  const int wanted = count() - 1;
  if (order.ordered == 0 && wanted < ShortHistory) return false;
  if (!order.stale && wanted - order.ordered <= TailLimit) return true;
  try {
    if (order.stale) order.ordered = 0;
    if (order.ordered == 0) order.slots.clear();
    const auto before = static_cast<std::ptrdiff_t>(order.slots.size());
    for (int slot = order.ordered; slot < wanted; ++slot) order.slots.push_back(slot);
    sortEntries(order.slots.begin() + before, order.slots.end());
    mergeTail(static_cast<int>(before));
    buildTrees();
    order.ordered = wanted;
    order.stale = false;
  } catch (const std::bad_alloc&) {
    order = TextOrder();
    return false;
  }
  return true;
}

void History::prepareSearches() const { updateOrder(); }

// The newest index up to `bound` at positions [from, to) of the order, in
// the part of the tree at `node` (positions [nodeFrom, nodeTo)); -1 when
// there is none. A part whose oldest index lies above the bound holds none,
// and one whose newest lies at or below it gives its newest: only parts
// holding indexes on both sides of the bound are looked into.
int History::newestIn(int node, int nodeFrom, int nodeTo, int from, int to, int bound) const {
  if (nodeTo <= from || to <= nodeFrom || order.oldest[static_cast<size_t>(node)] > bound) return -1;
  if (from <= nodeFrom && nodeTo <= to && order.newest[static_cast<size_t>(node)] <= bound)
    return order.newest[static_cast<size_t>(node)];
  const int middle = (nodeFrom + nodeTo) / 2;
  return std::max(newestIn(2 * node, nodeFrom, middle, from, to, bound),
                  newestIn(2 * node + 1, middle, nodeTo, from, to, bound));
}

// The same for the oldest index from `bound` on; -1 when there is none.
int History::oldestIn(int node, int nodeFrom, int nodeTo, int from, int to, int bound) const {
  if (nodeTo <= from || to <= nodeFrom || order.newest[static_cast<size_t>(node)] < bound) return -1;
  if (from <= nodeFrom && nodeTo <= to && order.oldest[static_cast<size_t>(node)] >= bound)
    return order.oldest[static_cast<size_t>(node)];
  const int middle = (nodeFrom + nodeTo) / 2;
  const int left = oldestIn(2 * node, nodeFrom, middle, from, to, bound);
  const int right = oldestIn(2 * node + 1, middle, nodeTo, from, to, bound);
  return left < 0 ? right : right < 0 ? left : std::min(left, right);
}

// findPrefix over the ordered entries alone (`from` below `ordered`).
int History::findOrderedPrefix(const String& text, int from, int direction) const {
  const char* wanted = text.text();
  const size_t length = std::strlen(wanted);
  const auto first = std::lower_bound(order.slots.begin(), order.slots.end(), wanted, [this](int slot, const char* t) {
    return std::strcmp(stringAt(slot)->text(), t) < 0;
  });
  const auto last = std::upper_bound(first, order.slots.end(), wanted, [this, length](const char* t, int slot) {
    return std::strncmp(t, stringAt(slot)->text(), length) < 0;
  });
  if (first == last) return -1;
  const int begin = static_cast<int>(first - order.slots.begin());
  const int end = static_cast<int>(last - order.slots.begin());
  return direction < 0 ? newestIn(1, 0, order.leaves, begin, end, from) : oldestIn(1, 0, order.leaves, begin, end, from);
}

int History::findPrefix(const String& text, int from, int direction) const {
  if (from < 0 || from >= count()) return -1;
  const int indexed = !text.empty() && updateOrder() ? order.ordered : 0;
  // The entries after the index, walked one by one.
  for (int i = from; i >= indexed && i < count(); i += direction)
    if (stringAt(i)->startsWith(text)) return i;
  if (direction < 0) return indexed > 0 ? findOrderedPrefix(text, from < indexed ? from : indexed - 1, -1) : -1;
  if (from >= indexed) return -1;
  const int found = findOrderedPrefix(text, from, 1);
  if (found >= 0) return found;
  for (int i = indexed; i < count(); ++i)
    if (stringAt(i)->startsWith(text)) return i;
  return -1;
}

// The masks grow with the entries appended since the last search; a
// history with no room for them is searched entry by entry.
void History::updateByteMasks() const {
  try {
    byteMasks.reserve(static_cast<size_t>(count()));
    while (static_cast<int>(byteMasks.size()) < count())
      byteMasks.push_back(byteMask(stringAt(static_cast<int>(byteMasks.size()))->text()));
  } catch (const std::bad_alloc&) {
    std::vector<uint64_t>().swap(byteMasks);
  }
}

int History::findText(const String& text, int from, int direction, int& offset) const {
  updateByteMasks();
  const uint64_t wanted = byteMask(text.text());
  const int masked = static_cast<int>(byteMasks.size());
  for (int i = from; i >= 0 && i < count(); i += direction) {
    if (i < masked && (byteMasks[static_cast<size_t>(i)] & wanted) != wanted) continue;
    const int at = findOnCharacter(*stringAt(i), text);
    if (at >= 0) {
      offset = at;
      return i;
    }
  }
  return -1;
}
