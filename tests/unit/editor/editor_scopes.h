// Settings a test of the editor changes for its own time and puts back:
// an option, and the command of a key.
#pragma once

#include "shell/name_tables.h"
#include "editor/keymap.h"

// Sets an option (a switch when no value is given) until the scope ends.
class OptionScope {
 public:
  explicit OptionScope(const char* optionName, const char* value = "") : name(optionName) {
    putText(optionTable, name, String(value));
  }
  ~OptionScope() { optionTable.put(name, nullptr); }
  OptionScope(const OptionScope&) = delete;
  OptionScope& operator=(const OptionScope&) = delete;

 private:
  String name;
};

// Binds a key to a command until the scope ends.
class KeyScope {
 public:
  KeyScope(int boundKey, EditCommand command) : key(boundKey) {
    initKeyMap();
    before = keyMap[key];
    keyMap[key] = command;
  }
  ~KeyScope() { keyMap[key] = before; }
  KeyScope(const KeyScope&) = delete;
  KeyScope& operator=(const KeyScope&) = delete;

 private:
  int key;
  EditCommand before;
};
