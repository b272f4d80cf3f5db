// Key codes from the console and the names users give keys in `bindkey`.
//
// A key code is a 16-bit number: 1-255 one byte, 0x100 + scan code for an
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

// The next key code; waits for a key, echoes nothing. -1 when the input has
// ended (end of a piped input, or a terminal that hung up): the editor then
// ends its input as `bye` does. host::ConsoleChanged when the terminal
// changed while the line waited for its key (host::takeConsoleChanges),
// host::ConsolePaste for a marked paste (host::takePastedText).
int readKey();
// One byte (0-255) of the console's key stream, -1 at the end of input, or
// host::ConsoleChanged.
int readConsoleByte();
// True when the next key is already there and readKey will not wait for it.
bool keyWaiting();
// A key code for a name or a number ("up", "CTRL_M", "328"), or -1.
int lookupKeyName(const char* name);
