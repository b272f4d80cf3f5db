#include "platform/win32/key_records.h"

#include "platform/bios_keys.h"

namespace host {
namespace detail {

bool isModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_LSHIFT: case VK_RSHIFT:
    case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
      return true;
    default:
      return false;
  }
}

namespace {

Modifiers modifiersOf(DWORD state) {
  Modifiers m;
  m.shift = (state & SHIFT_PRESSED) != 0;
  m.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  m.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  return m;
}

// The key forms of a key that has no character of its own.
const KeyForms* formsOf(WORD key) {
  switch (key) {
    case VK_UP: return &Up;
    case VK_DOWN: return &Down;
    case VK_LEFT: return &Left;
    case VK_RIGHT: return &Right;
    case VK_HOME: return &Home;
    case VK_END: return &End;
    case VK_CLEAR: return &Center;
    case VK_PRIOR: return &PageUp;
    case VK_NEXT: return &PageDown;
    case VK_INSERT: return &Insert;
    case VK_DELETE: return &DeleteKey;
    default: return nullptr;
  }
}

// The keypad's operators have codes of their own with Ctrl and Alt.
const KeyForms* keypadFormsOf(WORD key) {
  switch (key) {
    case VK_MULTIPLY: return &PadStar;
    case VK_SUBTRACT: return &PadMinus;
    case VK_ADD: return &PadPlus;
    case VK_DIVIDE: return &PadSlash;
    default: return nullptr;
  }
}

// The ASCII character of a key as it is printed on a US keyboard, for the
// codes that Ctrl and Alt give (which follow the key's place, not the
// character it types): 0 when there is none.
int keyCharacter(WORD key, wchar_t typed) {
  if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  if (key >= '0' && key <= '9') return key;
  switch (key) {
    case VK_SPACE: return ' ';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_4: return '[';
    case VK_OEM_6: return ']';
    case VK_OEM_5: return '\\';
    case VK_OEM_1: return ';';
    case VK_OEM_7: return '\'';
    case VK_OEM_3: return '`';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    default: break;
  }
  return typed > 0 && typed < 0x80 ? typed : 0;
}

// Ctrl with a key that types a character: the control byte the console
// gives, and the BIOS codes it has none for.
int ctrlKey(WORD key, wchar_t typed) {
  if (key == '2') return CtrlAt;
  if (key == '6') return 0x1E;
  if (typed > 0 && typed < 0x20) return typed;
  int c = keyCharacter(key, typed);
  return c != 0 ? ctrlCharacter(c) : 0;
}

}  // namespace

int KeyRecordDecoder::extendedKey(const KEY_EVENT_RECORD& key) const {
  Modifiers m = modifiersOf(key.dwControlKeyState);
  WORD vk = key.wVirtualKeyCode;
  if (const KeyForms* forms = formsOf(vk)) return pick(*forms, m);
  if (vk >= VK_F1 && vk <= VK_F12) return pick(functionKey(vk - VK_F1 + 1), m);
  if (const KeyForms* pad = keypadFormsOf(vk))
    if (m.ctrl || m.alt) return pick(*pad, m);
  bool enhanced = (key.dwControlKeyState & ENHANCED_KEY) != 0;
  switch (vk) {
    case VK_RETURN: return enhanced ? pick(PadEnter, m) : modifiedCharacter('\r', m);
    case VK_BACK: return modifiedCharacter(Backspace, m);
    case VK_TAB: return modifiedCharacter('\t', m);
    case VK_ESCAPE: return m.alt ? AltEscape : Escape;
    default: break;
  }
  if (m.alt) {
    int c = keyCharacter(vk, key.uChar.UnicodeChar);
    return c != 0 ? altCharacter(c) : 0;
  }
  if (m.ctrl) return ctrlKey(vk, key.uChar.UnicodeChar);
  return 0;
}

std::string KeyRecordDecoder::characterBytes(wchar_t unit) {
  std::wstring character;
  if (unit >= 0xD800 && unit < 0xDC00) {
    highSurrogate_ = unit;
    return std::string();
  }
  if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate_ != 0) character += highSurrogate_;
  highSurrogate_ = 0;
  character += unit;
  return narrow(character);
}

void KeyRecordDecoder::appendCharacter(wchar_t unit, std::vector<int>& codes) {
  for (unsigned char byte : characterBytes(unit)) codes.push_back(byte);
}

void KeyRecordDecoder::decode(const KEY_EVENT_RECORD& key, std::vector<int>& codes) {
  wchar_t typed = key.uChar.UnicodeChar;
  // A character typed as Alt and digits of the keypad comes with the
  // release of Alt.
  if (!key.bKeyDown) {
    if (key.wVirtualKeyCode == VK_MENU && typed != 0) appendCharacter(typed, codes);
    return;
  }
  if (isModifierKey(key.wVirtualKeyCode)) return;
  int repeat = key.wRepeatCount > 0 ? key.wRepeatCount : 1;
  if (key.wVirtualKeyCode == 0 && typed != 0) {
    for (int i = 0; i < repeat; ++i)
      for (unsigned char byte : characterBytes(typed)) sequences_.feed(byte, codes);
    return;
  }
  DWORD state = key.dwControlKeyState;
  // AltGr (right Alt with left Ctrl) types the characters of its layer.
  bool altGraph = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED) && typed >= 0x20;
  KEY_EVENT_RECORD plain = key;
  if (altGraph) plain.dwControlKeyState &= ~(RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED);
  for (int i = 0; i < repeat; ++i) {
    int code = extendedKey(plain);
    if (code != 0) {
      codes.push_back(code);
    } else if (typed != 0) {
      appendCharacter(typed, codes);
    }
  }
}

}  // namespace detail
}  // namespace host
