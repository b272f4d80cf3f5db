#include "editor/history.h"

#include <algorithm>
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
  const bool indexed = slot < prefixes.indexed;
  if (indexed) indexEntry(slot, false);
  *stringAt(slot) = s;
  if (indexed) indexEntry(slot, true);
  if (slot < static_cast<int>(byteMasks.size())) byteMasks[static_cast<size_t>(slot)] = byteMask(s.text());
  return 0;
}

void History::dropDuplicate() {
  if (count() >= 2 && *stringAt(count() - 1) == *stringAt(count() - 2)) dropNewest();
}

void History::dropNewest() {
  if (count() == 0) return;
  if (count() - 1 < prefixes.indexed) {
    indexEntry(count() - 1, false);
    prefixes.indexed = count() - 1;
  }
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

// The first `length` bytes of `text` (1 to 3), its length above them.
uint32_t prefixKey(const char* text, int length) {
  uint32_t bytes = 0;
  for (int i = 0; i < length; ++i) bytes = bytes << 8 | static_cast<unsigned char>(text[i]);
  return static_cast<uint32_t>(length) << 24 | bytes;
}

}  // namespace

std::vector<int>& History::PrefixIndex::runFor(uint32_t key, int length) {
  if (lastRun[length - 1] == nullptr || lastKey[length - 1] != key) {
    lastRun[length - 1] = &runs[key];
    lastKey[length - 1] = key;
  }
  return *lastRun[length - 1];
}

void History::PrefixIndex::clear() {
  std::unordered_map<uint32_t, std::vector<int>>().swap(runs);
  indexed = 0;
  for (auto*& run : lastRun) run = nullptr;
}

// Adds or removes the entry in its runs, keeping each ascending: an entry
// newer than every other one in a run (the common case) goes to its end.
void History::indexEntry(int slot, bool add) const {
  const String& entry = *stringAt(slot);
  const char* text = entry.text();
  const int lengths = std::min(entry.length(), 3);
  uint32_t bytes = 0;
  for (int k = 1; k <= lengths; ++k) {
    bytes = bytes << 8 | static_cast<unsigned char>(text[k - 1]);
    const uint32_t key = static_cast<uint32_t>(k) << 24 | bytes;
    if (add) {
      std::vector<int>& run = prefixes.runFor(key, k);
      if (run.empty() || run.back() < slot) run.push_back(slot);
      else run.insert(std::lower_bound(run.begin(), run.end(), slot), slot);
      continue;
    }
    auto found = prefixes.runs.find(key);
    if (found == prefixes.runs.end()) continue;
    std::vector<int>& run = found->second;
    auto at = std::lower_bound(run.begin(), run.end(), slot);
    if (at != run.end() && *at == slot) run.erase(at);
  }
}

// False when there is no index to use (a short history, or no memory).
bool History::updatePrefixIndex() const {
  const int wanted = count() - 1;
  try {
    if (prefixes.indexed == 0 && wanted < ShortHistory) return false;
    // In ascending order of index: each entry goes to the end of its runs.
    for (; prefixes.indexed < wanted; ++prefixes.indexed) indexEntry(prefixes.indexed, true);
  } catch (const std::bad_alloc&) {
    prefixes.clear();
    return false;
  }
  return true;
}

void History::prepareSearches() const { updatePrefixIndex(); }

// findPrefix over the indexed entries alone (`from` below `indexed`).
int History::findIndexedPrefix(const String& text, int from, int direction) const {
  auto found = prefixes.runs.find(prefixKey(text.text(), text.length() < 3 ? text.length() : 3));
  if (found == prefixes.runs.end()) return -1;
  const std::vector<int>& run = found->second;
  auto at = std::lower_bound(run.begin(), run.end(), from);
  if (direction < 0) {
    if (at != run.end() && *at == from) ++at;
    while (at != run.begin())
      if (stringAt(*--at)->startsWith(text)) return *at;
    return -1;
  }
  for (; at != run.end(); ++at)
    if (stringAt(*at)->startsWith(text)) return *at;
  return -1;
}

int History::findPrefix(const String& text, int from, int direction) const {
  if (from < 0 || from >= count()) return -1;
  const int indexed = !text.empty() && updatePrefixIndex() ? prefixes.indexed : 0;
  // The entries after the index, walked one by one.
  for (int i = from; i >= indexed && i < count(); i += direction)
    if (stringAt(i)->startsWith(text)) return i;
  if (direction < 0) return indexed > 0 ? findIndexedPrefix(text, from < indexed ? from : indexed - 1, -1) : -1;
  if (from >= indexed) return -1;
  const int found = findIndexedPrefix(text, from, 1);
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
