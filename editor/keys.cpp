/*
 * Turns the key text a user writes into a key code, or -1. The text is tried as a decimal number
 * first and then as a name, by a binary search without regard to case over a constant table. That
 * search relies on the order of the table, so a new entry goes in at its sorted place and
 * KeyNameCount changes with it. Names are unique but codes are not: BACKSPACE and CTRL_H share
 * 0x8, and ENTER, RETURN and CTRL_M share 0xD, so a code does not lead back to one name.
 */
#include "editor/keys.h"

#include "base/string.h"

// Sorted by name; the codes are those the console reports for each key.
const KeyName keyNameTable[KeyNameCount] = {
    {"ALT_0", 0x181}, {"ALT_1", 0x178}, {"ALT_2", 0x179}, {"ALT_3", 0x17A},
    {"ALT_4", 0x17B}, {"ALT_5", 0x17C}, {"ALT_6", 0x17D}, {"ALT_7", 0x17E},
    {"ALT_8", 0x17F}, {"ALT_9", 0x180}, {"ALT_A", 0x11E}, {"ALT_B", 0x130},
    {"ALT_BACKSLASH", 0x12B}, {"ALT_BACKSPACE", 0x10E}, {"ALT_C", 0x12E},
    {"ALT_COMMA", 0x133}, {"ALT_D", 0x120}, {"ALT_DEL", 0x1A3},
    {"ALT_DOWN", 0x1A0}, {"ALT_E", 0x112}, {"ALT_END", 0x19F},
    {"ALT_EQUAL", 0x183}, {"ALT_ESC", 0x101}, {"ALT_F", 0x121},
    {"ALT_F1", 0x168}, {"ALT_F10", 0x171}, {"ALT_F11", 0x18B},
    {"ALT_F12", 0x18C}, {"ALT_F2", 0x169}, {"ALT_F3", 0x16A}, {"ALT_F4", 0x16B},
    {"ALT_F5", 0x16C}, {"ALT_F6", 0x16D}, {"ALT_F7", 0x16E}, {"ALT_F8", 0x16F},
    {"ALT_F9", 0x170}, {"ALT_G", 0x122}, {"ALT_H", 0x123}, {"ALT_HOME", 0x197},
    {"ALT_I", 0x117}, {"ALT_INS", 0x1A2}, {"ALT_J", 0x124}, {"ALT_K", 0x125},
    {"ALT_L", 0x126}, {"ALT_LEFT", 0x19B}, {"ALT_LEFT_BRACKET", 0x11A},
    {"ALT_LEFT_QUOTE", 0x129}, {"ALT_M", 0x132}, {"ALT_MINUS", 0x182},
    {"ALT_N", 0x131}, {"ALT_O", 0x118}, {"ALT_P", 0x119},
    {"ALT_PAD_ASTERISK", 0x137}, {"ALT_PAD_ENTER", 0x1A6},
    {"ALT_PAD_MINUS", 0x14A}, {"ALT_PAD_PLUS", 0x14E}, {"ALT_PAD_SLASH", 0x1A4},
    {"ALT_PAGEDOWN", 0x1A1}, {"ALT_PAGEUP", 0x199}, {"ALT_PERIOD", 0x134},
    {"ALT_Q", 0x110}, {"ALT_R", 0x113}, {"ALT_RETURN", 0x11C},
    {"ALT_RIGHT", 0x19D}, {"ALT_RIGHT_BRACKET", 0x11B},
    {"ALT_RIGHT_QUOTE", 0x128}, {"ALT_S", 0x11F}, {"ALT_SEMICOLON", 0x127},
    {"ALT_SLASH", 0x135}, {"ALT_SPACE", 0x139}, {"ALT_T", 0x114},
    {"ALT_TAB", 0x1A5}, {"ALT_U", 0x116}, {"ALT_UP", 0x198}, {"ALT_V", 0x12F},
    {"ALT_W", 0x111}, {"ALT_X", 0x12D}, {"ALT_Y", 0x115}, {"ALT_Z", 0x12C},
    {"BACKSPACE", 0x8}, {"BACKTAB", 0x10F}, {"CENTER", 0x14C}, {"CTRL_A", 0x1},
    {"CTRL_AT", 0x103}, {"CTRL_B", 0x2}, {"CTRL_C", 0x3},
    {"CTRL_CENTER", 0x18F}, {"CTRL_D", 0x4}, {"CTRL_DEL", 0x193},
    {"CTRL_DOWN", 0x191}, {"CTRL_E", 0x5}, {"CTRL_END", 0x175}, {"CTRL_F", 0x6},
    {"CTRL_F1", 0x15E}, {"CTRL_F10", 0x167}, {"CTRL_F11", 0x189},
    {"CTRL_F12", 0x18A}, {"CTRL_F2", 0x15F}, {"CTRL_F3", 0x160},
    {"CTRL_F4", 0x161}, {"CTRL_F5", 0x162}, {"CTRL_F6", 0x163},
    {"CTRL_F7", 0x164}, {"CTRL_F8", 0x165}, {"CTRL_F9", 0x166}, {"CTRL_G", 0x7},
    {"CTRL_H", 0x8}, {"CTRL_HOME", 0x177}, {"CTRL_I", 0x9}, {"CTRL_INS", 0x192},
    {"CTRL_J", 0xA}, {"CTRL_K", 0xB}, {"CTRL_L", 0xC}, {"CTRL_LEFT", 0x173},
    {"CTRL_M", 0xD}, {"CTRL_N", 0xE}, {"CTRL_O", 0xF}, {"CTRL_P", 0x10},
    {"CTRL_PAD_ASTERISK", 0x196}, {"CTRL_PAD_MINUS", 0x18E},
    {"CTRL_PAD_PLUS", 0x190}, {"CTRL_PAD_SLASH", 0x195},
    {"CTRL_PAGEDOWN", 0x176}, {"CTRL_PAGEUP", 0x184}, {"CTRL_PRTSC", 0x172},
    {"CTRL_Q", 0x11}, {"CTRL_R", 0x12}, {"CTRL_RIGHT", 0x174}, {"CTRL_S", 0x13},
    {"CTRL_SPACE", 0x102}, {"CTRL_T", 0x14}, {"CTRL_TAB", 0x194},
    {"CTRL_U", 0x15}, {"CTRL_UP", 0x18D}, {"CTRL_V", 0x16}, {"CTRL_W", 0x17},
    {"CTRL_X", 0x18}, {"CTRL_Y", 0x19}, {"CTRL_Z", 0x1A}, {"DEL", 0x7F},
    {"DOWN", 0x150}, {"END", 0x14F}, {"ENTER", 0xD}, {"ESCAPE", 0x1B},
    {"F1", 0x13B}, {"F10", 0x144}, {"F11", 0x185}, {"F12", 0x186},
    {"F2", 0x13C}, {"F3", 0x13D}, {"F4", 0x13E}, {"F5", 0x13F}, {"F6", 0x140},
    {"F7", 0x141}, {"F8", 0x142}, {"F9", 0x143}, {"HOME", 0x147},
    {"INS", 0x152}, {"LEFT", 0x14B}, {"PAGEDOWN", 0x151}, {"PAGEUP", 0x149},
    {"RETURN", 0xD}, {"RIGHT", 0x14D}, {"SHIFT_DEL", 0x105},
    {"SHIFT_F1", 0x154}, {"SHIFT_F10", 0x15D}, {"SHIFT_F11", 0x187},
    {"SHIFT_F12", 0x188}, {"SHIFT_F2", 0x155}, {"SHIFT_F3", 0x156},
    {"SHIFT_F4", 0x157}, {"SHIFT_F5", 0x158}, {"SHIFT_F6", 0x159},
    {"SHIFT_F7", 0x15A}, {"SHIFT_F8", 0x15B}, {"SHIFT_F9", 0x15C},
    {"SHIFT_INS", 0x104}, {"SPACE", 0x20}, {"TAB", 0x9}, {"UP", 0x148},
};

// The result is not limited to what the key map can hold: a number comes back as it was read, and
// the range is for the caller to check.
int lookupKeyName(const char* name) {
  // Null ends here, before the text is read as a number or compared.
  if (name == nullptr) return -1;
  int number = decimalPrefix(name);
  // "328" gives 328, which is 0x148, the code "up" finds in the table. A 0 means that the text is
  // looked up as a name instead.
  if (number != 0) return number;
  // Both bounds are inclusive. Were KeyNameCount larger than the list, the entries at the end
  // would have null names and the search could compare with them.
  int low = 0, high = KeyNameCount - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    // For "ins" the probes are 89 (CTRL_DOWN), 134 (CTRL_V) and 157 (INS), which gives 0x152.
    int order = compareNoCaseText(name, keyNameTable[middle].name);
    // The 16-bit code widens to a non-negative int, so no entry can be mistaken for the -1 of a
    // failed search.
    if (order == 0) return keyNameTable[middle].code;
    // The probed entry is left out of the next range, so the range shrinks at each step and the
    // loop ends for unknown names too.
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  return -1;
}
