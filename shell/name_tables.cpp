#include "shell/name_tables.h"

#include "base/lasting.h"
#include "editor/settings.h"

namespace {

Lasting<Dictionary> aliases(256);
Lasting<Dictionary> suffixes(256);
Lasting<Dictionary> options(256);
Lasting<Dictionary> folders(256);

// In the order of Switch.
const char* const switchNames[] = {"backquote", "bracexp",   "history",   "multilinequote",
                                   "tilde",     "dots",      "standalone"};
const int SwitchCount = sizeof switchNames / sizeof switchNames[0];

}  // namespace

Dictionary& aliasTable = aliases.value;
Dictionary& suffixTable = suffixes.value;
Dictionary& optionTable = options.value;
Dictionary& folderTable = folders.value;

bool optionSet(const char* name) { return optionTable.get(name) != nullptr; }

const char* optionText(const char* name) {
  String* value = optionTable.getString(name);
  return value ? value->text() : nullptr;
}

void putText(Dictionary& table, const String& key, const String& value) {
  auto* text = new String(value);
  if (table.put(key, text) != 0) delete text;
}

void setOption(const char* name, const char* value) {
  putText(optionTable, String(name), String(value));
}

bool suffixAssociated(const char* extension) { return suffixTable.get(extension) != nullptr; }

namespace detail {

Switches switches;

void readSwitches() {
  static_assert(sizeof switchNames / sizeof switchNames[0] == sizeof switches.flags,
                "a name for every switch");
  for (int i = 0; i < SwitchCount; ++i) switches.flags[i] = optionSet(switchNames[i]);
  switches.readAt = optionTable.generation();
  switches.read = true;
}

}  // namespace detail

namespace {

// What the editor reads of the tables, handed to it at start.
class TableSettings final : public EditorSettings {
 public:
  constexpr TableSettings() = default;
  const char* option(const char* name) const override { return optionText(name); }
  const char* trimmedOption(const char* name) const override {
    String* text = optionTable.getString(name);
    return text != nullptr ? text->trim().text() : nullptr;
  }
  bool backquotes() const override { return switchSet(Switch::Backquote); }
  const Dictionary* folders() const override { return &folderTable; }
  const Dictionary* aliases() const override { return &aliasTable; }
  bool associates(const char* extension) const override { return suffixAssociated(extension); }
};

constexpr TableSettings tableSettings;
[[maybe_unused]] const bool handedIn = (useSettings(tableSettings), true);

}  // namespace
