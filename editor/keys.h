// The names users give keys in `bindkey`, and the key code of a paste.
//
// A key code is a 16-bit number, as the host's console delivers it
// (host::readConsoleKey): 1-255 one byte, 0x100 + scan code for an
// extended key, lead * 256 + trail for a double-byte character. In UTF-8
// the bytes of a character are keys of their own, in the order typed.
#pragma once

#include <cstdint>

// The key code of a paste the terminal marked (its text comes apart from
// the keys): above every code of a key.
constexpr int PastedKeyCode = 0x10000;

struct KeyName {
  const char* name;
  uint16_t code;
};

const int KeyNameCount = 180;
// Sorted by name (byte order, which ignores case for these names).
extern const KeyName keyNameTable[KeyNameCount];

// A key code for a name or a number ("up", "CTRL_M", "328"), or -1.
int lookupKeyName(const char* name);
