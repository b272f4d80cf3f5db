// The history as one line's editing sees it: the entries, the line being
// edited as the newest of them while it is edited, and where the recall
// stands.
#pragma once

#include "base/string.h"

class History;

class HistoryCursor {
 public:
  HistoryCursor();
  HistoryCursor(const HistoryCursor&) = delete;
  HistoryCursor& operator=(const HistoryCursor&) = delete;
  ~HistoryCursor();

  History& history() { return *entries; }
  const History& history() const { return *entries; }

  // A line begins: an empty entry for it, the newest, where the recall
  // stands.
  void beginLine();
  // The line ended as `line`: its entry holds it (dropped when the entry
  // before holds the same); dropLine: the line is gone, and so its entry.
  void finishLine(const String& line);
  void dropLine();

  // The entry the line shows (the newest: the line being edited).
  int entry = 0;
  // What the prefix recall looks for while its keys follow one another.
  String prefix;

 private:
  History* entries;
};
