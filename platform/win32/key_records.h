// Turns the key events of the Windows console into DOS key codes: the
// byte itself for an ordinary key (the bytes of a character in the text
// code page, which the key stream pairs where they make a double-byte
// character), 0x100 + the BIOS scan code for an extended key. It knows
// nothing of the console device, so every record can be tested as data.
#pragma once

#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/win32/internal.h"

namespace host {
namespace detail {

// Shift, Ctrl, Alt, the Windows keys and the locks: pressed alone they
// make no key.
bool isModifierKey(WORD key);

// A character without a key (virtual key 0) is a character of a stream:
// what a console with virtual terminal input sends for every key (ESC [ A
// for Up, a paste between ESC [ 200 ~ and ESC [ 201 ~), and a character
// the keyboard has no key for. Its bytes go through the terminal decoder
// of the POSIX host, so such a console gives every key a terminal gives,
// bracketed pastes included; a key event keeps its own decoding.
class KeyRecordDecoder {
 public:
  // Appends the codes of one event: none for a release or a modifier key
  // alone, the codes of its key once per repetition otherwise, and the
  // decoder's marks (EnterFromLineFeed, PasteEnded).
  void decode(const KEY_EVENT_RECORD& key, std::vector<int>& codes);
  // As the terminal decoder's: the milliseconds to wait for the rest of an
  // open sequence (-1 when none is open), what it makes of the sequence
  // when nothing more comes, and the text of a paste that ended.
  int wait() const { return sequences_.wait(); }
  void expire(std::vector<int>& codes) { sequences_.expire(codes); }
  std::string takePaste() { return sequences_.takePaste(); }

 private:
  int extendedKey(const KEY_EVENT_RECORD& key) const;
  // The bytes of a character in the text code page; empty for the first
  // half of a character beyond U+FFFF, which waits for its second.
  std::string characterBytes(wchar_t unit);
  void appendCharacter(wchar_t unit, std::vector<int>& codes);

  // The first half of a character beyond U+FFFF, until its second comes.
  wchar_t highSurrogate_ = 0;
  KeyDecoder sequences_;
};

}  // namespace detail
}  // namespace host
