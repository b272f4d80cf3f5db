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

void setOption(const char* name, const char* value) {
  auto* text = new String(value);
  if (optionTable.put(String(name), text) != 0) delete text;
}
