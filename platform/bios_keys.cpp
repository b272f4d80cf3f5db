/*
 * Translates keys with their modifiers into DOS console codes. Named keys go through a KeyForms
 * table, from which pick takes one entry, while typed characters go through modifiedCharacter to
 * the Alt or Ctrl mapping. A 0 in a table falls back to the plain key, but a 0 from
 * modifiedCharacter means there is no code.
 */
#include "platform/bios_keys.h"

#include <cstring>

namespace host {
namespace detail {

int pick(const KeyForms& key, Modifiers m) {
  // Only the strongest modifier held is looked up: Ctrl+Alt with Center finds no Alt code and
  // gives the plain 0x14C, not the Ctrl code 0x18F.
  int code = m.alt ? key.alt : m.ctrl ? key.ctrl : m.shift ? key.shift : 0;
  return code != 0 ? code : key.plain;
}

const KeyForms Up = {0x148, 0, 0x18D, 0x198};
const KeyForms Down = {0x150, 0, 0x191, 0x1A0};
const KeyForms Right = {0x14D, 0, 0x174, 0x19D};
const KeyForms Left = {0x14B, 0, 0x173, 0x19B};
const KeyForms Home = {0x147, 0, 0x177, 0x197};
const KeyForms End = {0x14F, 0, 0x175, 0x19F};
const KeyForms Center = {0x14C, 0, 0x18F, 0};
const KeyForms PageUp = {0x149, 0, 0x184, 0x199};
const KeyForms PageDown = {0x151, 0, 0x176, 0x1A1};
const KeyForms Insert = {0x152, 0x104, 0x192, 0x1A2};
const KeyForms DeleteKey = {0x153, 0x105, 0x193, 0x1A3};
const KeyForms PadStar = {'*', 0, 0x196, 0x137};
const KeyForms PadMinus = {'-', 0, 0x18E, 0x14A};
const KeyForms PadPlus = {'+', 0, 0x190, 0x14E};
const KeyForms PadSlash = {'/', 0, 0x195, 0x1A4};
const KeyForms PadEnter = {0x0D, 0, 0x0A, 0x1A6};
const KeyForms NoKey = {0, 0, 0, 0};

KeyForms functionKey(int n) {
  if (n <= 10) return {0x13A + n, 0x153 + n, 0x15D + n, 0x167 + n};
  // F11 and F12 have ranges of their own, two codes for each modifier: Shift+F12 is 0x188.
  int i = n - 11;
  return {0x185 + i, 0x187 + i, 0x189 + i, 0x18B + i};
}

int altCharacter(int c) {
  static const char* const rows[] = {"qwertyuiop[]\r", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const int rowStarts[] = {0x110, 0x11E, 0x12B};
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  for (int row = 0; row < 3; ++row) {
    // strchr would find the terminator for 0, so 0 is kept out. For 's', index 1 of the second row
    // gives 0x11F.
    const char* at = c > 0 ? std::strchr(rows[row], c) : nullptr;
    if (at != nullptr) return rowStarts[row] + static_cast<int>(at - rows[row]);
  }
  if (c >= '1' && c <= '9') return 0x178 + c - '1';
  switch (c) {
    case '0': return 0x181;
    case '-': return 0x182;
    case '=': return 0x183;
    case ' ': return 0x139;
    case '\t': return 0x1A5;
    case Backspace: case Delete: return AltBackspace;
    case Escape: return AltEscape;
    default: return 0;
  }
}

int ctrlCharacter(int c) {
  // The low five bits are the same for both cases: 'c' and 'C' give 3.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return c & 0x1F;
  switch (c) {
    case '\t': return 0x194;
    case ' ': return 0x102;
    case '@': case '2': return CtrlAt;
    case '\r': return 0x0A;
    case Backspace: case Delete: return Delete;
    case '[': return 0x1B;
    case '\\': return 0x1C;
    case ']': return 0x1D;
    case '-': return 0x1F;
    default: return c;
  }
}

int modifiedCharacter(int c, Modifiers m) {
  if (c <= 0 || c >= 0x80) return 0;
  if (m.alt) return altCharacter(c);
  if (m.ctrl) return ctrlCharacter(c);
  // A Delete byte alone is reported as Backspace; with Ctrl, either of the two gives Delete.
  if (c == Delete) return Backspace;
  if (m.shift && c == '\t') return BackTab;
  if (m.shift && c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return c;
}

}  // namespace detail
}  // namespace host
