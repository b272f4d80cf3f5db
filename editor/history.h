// The lines entered at the prompt, oldest first, and the "!" designators
// that name them inside a new line.
#pragma once

#include <cstdint>
#include <vector>

#include "base/reader.h"
#include "base/vector.h"

// A Vector of String that owns its entries; entry 0 is the oldest. While a
// line is edited its last entry stands for that line. Indexes given to the
// operations below count from the oldest when >= 0 and back from the newest
// when negative (-1 is the newest).
class History : public Vector {
 public:
  // The entry, or null when the index names none.
  const String* entryAt(int i) const;
  int entryCount() const { return count(); }
  // 0, or -1 when no room could be made.
  int appendCopy(const String& s);
  // 0 with entry i in `out`; -1 (out untouched) when there is no entry i.
  int copyEntry(int i, String& out) const;
  // 0, or -1 when there is no entry i.
  int setEntry(int i, const String& s);
  // Deletes the newest entry when it equals the one before it, byte-wise.
  void dropDuplicate();
  // Deletes the newest entry, when there is one.
  void dropNewest();
  // Appends every line of the reader, empty lines included; returns the
  // number of lines appended.
  int loadFrom(Reader& reader);
  // Every entry but the newest, newest first: the first that contains (or
  // begins with) `text` is copied to `out` and 0 returned; -1 when none.
  int searchSubstring(const char* text, String& out) const;
  int searchPrefix(const char* text, String& out) const;
  // The index of the first entry from `from` on, stepping towards older
  // entries (direction -1) or newer ones (+1), that begins with `text`
  // byte-wise; -1 when none does.
  int findPrefix(const String& text, int from, int direction) const;
  // The same for the first entry that holds `text` where a character
  // begins; `offset` receives where. An empty text is in every entry.
  int findText(const String& text, int from, int direction, int& offset) const;

  // Brings the order of the entries (below) up to date, so that the first
  // search of a line costs no more than the others; the editor calls it
  // when a line begins and searches by prefix are on.
  void prepareSearches() const;

 private:
  // The entries below `ordered` sorted by their text, byte-wise: the
  // entries that begin with a text are one span of it, found by two binary
  // searches. Over that order two trees
  // give the newest and the oldest index in each part, so the newest entry
  // of a span up to an index is found without walking the entries that
  // begin with the same bytes and go on otherwise (the trees are looked
  // into only where the span holds entries on both sides of the index: as
  // many as the matches a recall has stepped past). A search then costs
  // about the same with 100 or 100,000 lines, however long the text and
  // however many entries share its first bytes. The entries appended since
  // (never the newest, which stands for the line being edited and changes
  // at every recall) are walked one by one, up to TailLimit of them; then
  // they are sorted and merged in, in one pass over the order. A short
  // history is walked whole.
  struct TextOrder {
    std::vector<int> slots;
    // Node 1 is the root; the leaf of position i is node leaves + i.
    std::vector<int> newest, oldest;
    int leaves = 0;
    int ordered = 0;
    // An entry in the order changed or went: it is sorted again whole.
    bool stale = false;
  };
  bool updateOrder() const;
  void sortEntries(std::vector<int>::iterator from, std::vector<int>::iterator to) const;
  void mergeTail(int tail) const;
  void buildTrees() const;
  int newestIn(int node, int nodeFrom, int nodeTo, int from, int to, int bound) const;
  int oldestIn(int node, int nodeFrom, int nodeTo, int from, int to, int bound) const;
  int findOrderedPrefix(const String& text, int from, int direction) const;
  mutable TextOrder order;

  // For each entry below its size, one bit for each byte value (modulo 64)
  // the entry holds: an entry that lacks a bit of a text cannot hold the
  // text and is passed over without its bytes being read, so a search
  // through 100,000 entries reads a few of them and an array of numbers.
  // Built by the first findText; kept up to date from then on.
  mutable std::vector<uint64_t> byteMasks;
  void updateByteMasks() const;

 private:
  // Index into the Vector for an entry index, or -1.
  int slotOf(int i) const;
};


// Appends to `out` the expansion of the "!" designators of `line`; 0. When
// an event is not found, `out` holds only the message (for the caller to
// print) and the result is -1.
int expandHistory(const History& history, const String& line, String& out);
