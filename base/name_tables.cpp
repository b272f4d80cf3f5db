#include "base/name_tables.h"

Dictionary aliasTable(256);
Dictionary suffixTable(256);
Dictionary optionTable(256);
Dictionary folderTable(256);

bool optionSet(const char* name) { return optionTable.get(name) != nullptr; }

const char* optionText(const char* name) {
  String* value = optionTable.getString(name);
  return value ? value->text() : nullptr;
}

void putText(Dictionary& table, const String& key, const String& value) {
  auto* text = new String(value);
  // A refused put leaves the new String with this function, which must free it.
  if (table.put(key, text) != 0) delete text;
}

void setOption(const char* name, const char* value) {
  putText(optionTable, String(name), String(value));
}
