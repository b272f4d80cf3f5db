// The key map: the editing command of every key code, shared by every
// editor, filled with its defaults once and changed by `bindkey`.
#pragma once

#include "base/dictionary.h"
#include "editor/edit_commands.h"

// Key codes the map can bind; codes from here up are double-byte
// characters and always insert themselves.
const int KeyMapSize = 512;
extern EditCommand keyMap[KeyMapSize];

// An editing command under its name.
class EditFunction : public Object {
 public:
  EditFunction(const char* n, EditCommand c) : name(n), command(c) {}
  // Makes `key` run this command; 0, or -1 when the key is not 0-511.
  virtual int bindTo(int key);

  String name;
  EditCommand command;
};

// Command name (case-sensitive) to EditFunction.
extern Dictionary commandNames;
const int CommandNameCount = 62;

// The names and the default map; does its work only the first time.
void initKeyMap();
// The command of a key; a Tab that nobody typed (`typed` false: piped
// input) is text, whatever it is bound to.
EditCommand commandFor(int key, bool typed = true);
// A key that types a character: a printable byte bound to insert-self,
// or a double-byte character (a paste is neither).
bool isCharacterKey(int key);
// 0 when bound, -1 when no command has that name, -3 when the key name or
// number is not valid.
int bindKey(const char* keyName, const char* commandName);
