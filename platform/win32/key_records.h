// Turns the key events of the Windows console into DOS key codes: the
// byte itself for an ordinary key (the bytes of a character in the text
// code page), 0x100 + the BIOS scan code for an extended key. It knows
// nothing of the console device, so every record can be tested as data.
#pragma once

#include <vector>

#include "platform/win32/internal.h"

namespace host {
namespace detail {

// Shift, Ctrl, Alt, the Windows keys and the locks: pressed alone they
// make no key.
bool isModifierKey(WORD key);

class KeyRecordDecoder {
 public:
  // Appends the codes of one event: none for a release or a modifier key
  // alone, the codes of its key once per repetition otherwise.
  void decode(const KEY_EVENT_RECORD& key, std::vector<int>& codes);

 private:
  int extendedKey(const KEY_EVENT_RECORD& key) const;
  void appendCharacter(wchar_t unit, std::vector<int>& codes);

  // The first half of a character beyond U+FFFF, until its second comes.
  wchar_t highSurrogate_ = 0;
};

}  // namespace detail
}  // namespace host
