#include "editor/keys.h"

#include "platform/host.h"

// Filled in by the keyboard work; until then the table is empty.
const KeyName keyNameTable[KeyNameCount] = {};

int readConsoleByte() { return host::readConsoleByte(); }

int readKey() {
  int b = readConsoleByte();
  if (b < 0) return -1;
  if (b != 0) return b;
  int s = readConsoleByte();
  return s < 0 ? -1 : 0x100 + s;
}

int lookupKeyName(const char*) { return -1; }
