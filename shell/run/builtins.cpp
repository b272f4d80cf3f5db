#include "shell/run/builtins.h"

#include <algorithm>
#include <cstring>

namespace {

// The lists handed in, each sorted by name. Constant-initialised, so that
// they can be handed in from static initialisation, whatever the order of
// the files.
struct CommandList {
  const BuiltinCommand* commands;
  int count;
};
const int MostLists = 4;
CommandList lists[MostLists] = {};
int listCount = 0;

// The table searched by halves: the one list itself (no copy), or, when
// there are several, the lists merged by name at the first look-up.
const BuiltinCommand* table = nullptr;
int tableSize = 0;
bool startsMade = false;

void mergeLists() {
  tableSize = 0;
  for (int i = 0; i < listCount; ++i) tableSize += lists[i].count;
  if (listCount == 1) {
    table = lists[0].commands;
    return;
  }
  // Never freed: look-ups run until the program ends.
  auto* merged = new BuiltinCommand[static_cast<size_t>(tableSize > 0 ? tableSize : 1)];
  int filled = 0;
  for (int i = 0; i < listCount; ++i) {
    std::copy(lists[i].commands, lists[i].commands + lists[i].count, merged + filled);
    std::inplace_merge(merged, merged + filled, merged + filled + lists[i].count,
                       [](const BuiltinCommand& a, const BuiltinCommand& b) {
                         return std::strcmp(a.name, b.name) < 0;
                       });
    filled += lists[i].count;
  }
  table = merged;
}

const BuiltinCommand* builtinTable() {
  if (table == nullptr && listCount > 0) mergeLists();
  return table;
}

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
  if (startsMade) return starts;
  const BuiltinCommand* list = builtinTable();
  int i = 0;
  for (int c = 0; c < 256; ++c) {
    starts[c] = i;
    while (i < tableSize && static_cast<unsigned char>(list[i].name[0]) == c) ++i;
  }
  starts[256] = tableSize;
  startsMade = true;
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
    int order = compareName(table[middle].name, key, length);
    if (order == 0) return &table[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}

}  // namespace

void provideBuiltinCommands(const BuiltinCommand* commands, int count) {
  if (listCount == MostLists) return;
  lists[listCount++] = CommandList{commands, count};
  table = nullptr;
  startsMade = false;
}

const BuiltinCommand* findBuiltin(const char* key) {
  size_t length = std::strlen(key);
  if (const BuiltinCommand* command = findInList(key, length)) return command;
  // "__name__": the name between the underscores.
  if (length <= 4 || std::strncmp(key, "__", 2) != 0 || std::strcmp(key + length - 2, "__") != 0)
    return nullptr;
  return findInList(key + 2, length - 4);
}
