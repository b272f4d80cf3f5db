// The key codes of the DOS console: the byte itself for an ordinary key,
// 0x100 + the BIOS scan code for an extended key, and the codes the BIOS
// gives each key with Shift, Ctrl or Alt. Shared by the hosts' decoders,
// which differ only in what they read (a terminal's byte sequences, a
// console's key records).
#pragma once

namespace host {
namespace detail {

const int Escape = 0x1B;
const int Backspace = 0x08;
const int Delete = 0x7F;
const int AltEscape = 0x101;
const int CtrlAt = 0x103;
const int AltBackspace = 0x10E;
const int BackTab = 0x10F;
const int AltO = 0x118;
const int AltLeftBracket = 0x11A;

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

// The codes of one key alone and with each modifier; 0 where the console
// has no code of its own, and then the key alone is reported, as the BIOS
// does for Shift and an arrow.
struct KeyForms {
  int plain, shift, ctrl, alt;
};

// The BIOS takes Alt before Ctrl before Shift.
int pick(const KeyForms& key, Modifiers m);

extern const KeyForms Up, Down, Right, Left, Home, End, Center, PageUp, PageDown, Insert,
    DeleteKey, PadStar, PadMinus, PadPlus, PadSlash, PadEnter, NoKey;

// F1 to F12.
KeyForms functionKey(int n);

// The code of Alt with a typed character, or 0.
int altCharacter(int c);
// Ctrl with a character, as the console reports it; the character itself
// when Ctrl changes nothing.
int ctrlCharacter(int c);
// A character key with its modifiers; 0 for one the console cannot
// report (outside ASCII).
int modifiedCharacter(int c, Modifiers m);

}  // namespace detail
}  // namespace host
