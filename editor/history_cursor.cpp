#include "editor/history_cursor.h"

#include "editor/settings.h"
#include "editor/history.h"

HistoryCursor::HistoryCursor() : entries(new History) {}

HistoryCursor::~HistoryCursor() { delete entries; }

void HistoryCursor::beginLine() {
  entry = entries->entryCount();
  entries->appendCopy(String());
  // The first key of a line then searches as fast as the others.
  if (settings().isSet("suggest") || settings().isSet("prefixrecall")) entries->prepareSearches();
}

void HistoryCursor::finishLine(const String& line) {
  entries->setEntry(-1, line);
  entries->dropDuplicate();
}

void HistoryCursor::dropLine() { entries->dropNewest(); }
