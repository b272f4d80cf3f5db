#include "shell/run/builtins.h"

#include <cstring>
#include <deque>

// Constant-initialised, so that the built-in commands can hand in their list
// from their own static initialisation, whatever the order of the files.
static const BuiltinCommand* builtinList = nullptr;
static int builtinTotal = 0;

void provideBuiltinCommands(const BuiltinCommand* commands, int count) {
  builtinList = commands;
  builtinTotal = count;
}

int builtinCount() { return builtinTotal; }

const BuiltinCommand& builtinAt(int index) { return builtinList[index]; }

namespace {

// The added commands: made on the first add, never destroyed. A deque, so
// that adding one moves none of those found before.
std::deque<BuiltinCommand>* addedCommands = nullptr;
uint32_t addedChanges = 0;

// strcmp of a list name against the first `length` bytes of `key`.
int compareName(const char* name, const char* key, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (name[i] != key[i])
      return static_cast<unsigned char>(name[i]) - static_cast<unsigned char>(key[i]);
  }
  return name[length] == '\0' ? 0 : 1;
}

// Where the names of each first byte begin in the (sorted) list, and end
// (the start of the next byte's names). Made at the first look-up.
const int* firstByteStarts() {
  static int starts[257];
  static bool made = false;
  if (made) return starts;
  int i = 0;
  for (int c = 0; c < 256; ++c) {
    starts[c] = i;
    while (i < builtinTotal && static_cast<unsigned char>(builtinList[i].name[0]) == c) ++i;
  }
  starts[256] = builtinTotal;
  made = true;
  return starts;
}

// By halves among the names of the key's first byte.
const BuiltinCommand* findInList(const char* key, size_t length) {
  const int* starts = firstByteStarts();
  const auto first = static_cast<unsigned char>(key[0]);
  int low = starts[first];
  int high = starts[first + 1] - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = compareName(builtinList[middle].name, key, length);
    if (order == 0) return &builtinList[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  if (addedCommands == nullptr) return nullptr;
  for (const BuiltinCommand& command : *addedCommands)
    if (compareName(command.name, key, length) == 0) return &command;
  return nullptr;
}

}  // namespace

const BuiltinCommand* findBuiltin(const char* key) {
  size_t length = std::strlen(key);
  if (const BuiltinCommand* command = findInList(key, length)) return command;
  // "__name__": the name between the underscores.
  if (length <= 4 || std::strncmp(key, "__", 2) != 0 || std::strcmp(key + length - 2, "__") != 0)
    return nullptr;
  return findInList(key + 2, length - 4);
}

void addCommand(const BuiltinCommand& command) {
  if (addedCommands == nullptr) addedCommands = new std::deque<BuiltinCommand>;
  ++addedChanges;
  for (BuiltinCommand& added : *addedCommands) {
    if (std::strcmp(added.name, command.name) == 0) {
      added = command;
      return;
    }
  }
  addedCommands->push_back(command);
}

void removeCommand(const char* name) {
  if (addedCommands == nullptr) return;
  ++addedChanges;
  for (size_t i = 0; i < addedCommands->size(); ++i) {
    if (std::strcmp((*addedCommands)[i].name, name) == 0) {
      addedCommands->erase(addedCommands->begin() + static_cast<long>(i));
      return;
    }
  }
}

uint32_t addedCommandChanges() { return addedChanges; }
