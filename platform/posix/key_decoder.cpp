#include "platform/posix/key_decoder.h"

#include <cstring>

namespace host {
namespace detail {

namespace {

const int Escape = 0x1B;
const int Backspace = 0x08;
const int Delete = 0x7F;
const int AltEscape = 0x101;
const int CtrlAt = 0x103;
const int AltBackspace = 0x10E;
const int BackTab = 0x10F;
const int AltO = 0x118;
const int AltLeftBracket = 0x11A;
// Longer than any parameter text of a key.
const size_t LongestBody = 32;

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Modifiers xtermModifiers(int parameter) {
  Modifiers m;
  int bits = parameter > 1 ? parameter - 1 : 0;
  m.shift = (bits & 1) != 0;
  m.alt = (bits & 10) != 0;
  m.ctrl = (bits & 4) != 0;
  return m;
}

// The codes of one key alone and with each modifier; 0 where the console
// has no code of its own, and then the key alone is reported, as the BIOS
// does for Shift and an arrow.
struct KeyForms {
  int plain, shift, ctrl, alt;
};

// The BIOS takes Alt before Ctrl before Shift.
int pick(const KeyForms& key, Modifiers m) {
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

// F1 to F12.
KeyForms functionKey(int n) {
  if (n <= 10) return {0x13A + n, 0x153 + n, 0x15D + n, 0x167 + n};
  int i = n - 11;
  return {0x185 + i, 0x187 + i, 0x189 + i, 0x18B + i};
}

// The cursor and function keys that end in a letter.
KeyForms letterKey(int final) {
  switch (final) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'E': case 'G': return Center;
    case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1);
    default: return NoKey;
  }
}

// The code of Alt with a typed character (as Esc followed by it), or 0.
int altCharacter(int c) {
  static const char* const rows[] = {"qwertyuiop[]\r", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const int rowStarts[] = {0x110, 0x11E, 0x12B};
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  for (int row = 0; row < 3; ++row) {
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

// Ctrl with a character, as the console reports it; the character itself
// when Ctrl changes nothing.
int ctrlCharacter(int c) {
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

// A character key reported with its modifiers (ESC [ code ; m u, or
// xterm's ESC [ 27 ; m ; code ~); 0 for one the console cannot report.
int modifiedCharacter(int c, Modifiers m) {
  if (c <= 0 || c >= 0x80) return 0;
  if (m.alt) return altCharacter(c);
  if (m.ctrl) return ctrlCharacter(c);
  if (c == Delete) return Backspace;
  if (m.shift && c == '\t') return BackTab;
  if (m.shift && c >= 'a' && c <= 'z') return c - 'a' + 'A';
  return c;
}

// The numbered keys, ESC [ n ~: vt220, xterm, the Linux console and rxvt
// agree on 1 to 24 (both 1 and 7 are Home, both 4 and 8 End). 25 to 34 are
// F13 to F20, which the Linux console sends for Shift+F1 to Shift+F8 and
// rxvt for Shift+F3 to Shift+F10.
KeyForms numberedKey(int n, bool rxvt, bool& shifted) {
  shifted = false;
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Insert;
    case 3: return DeleteKey;
    case 4: case 8: return End;
    case 5: return PageUp;
    case 6: return PageDown;
    default: break;
  }
  static const int functionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24,
                                        25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 20; ++i) {
    if (functionNumbers[i] != n) continue;
    int f = i + 1;
    if (f <= 12) return functionKey(f);
    shifted = true;
    return functionKey(f - (rxvt ? 10 : 12));
  }
  return NoKey;
}

// The keys of the keypad in application mode, ESC O and a letter.
KeyForms keypadKey(int final) {
  switch (final) {
    case 'M': return PadEnter;
    case 'j': return PadStar;
    case 'k': return PadPlus;
    case 'm': return PadMinus;
    case 'o': return PadSlash;
    case 'l': return {',', 0, 0, 0};
    case 'n': return {'.', 0, 0, 0};
    case 'X': return {'=', 0, 0, 0};
    default: break;
  }
  if (final >= 'p' && final <= 'y') return {'0' + final - 'p', 0, 0, 0};
  return NoKey;
}

// The numbers of a parameter text "1;5": false for a form no key uses
// (private markers, intermediate bytes, sub-parameters).
bool parseParameters(const std::string& body, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char c : body) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      if (n < 100000) n = n * 10 + (c - '0');
    } else {
      return false;
    }
  }
  if (body.empty()) numbers.clear();
  return true;
}

// The modifier of a key that ends in a letter: "1;5", or "5" alone.
Modifiers letterModifiers(const std::vector<int>& numbers) {
  if (numbers.empty()) return Modifiers();
  return xtermModifiers(numbers.size() >= 2 ? numbers[1] : numbers[0]);
}

int parameter(const std::vector<int>& numbers, size_t i) {
  return i < numbers.size() ? numbers[i] : 0;
}

}  // namespace

KeyDecoder::KeyDecoder(const TerminalKeys& terminal) : terminal_(terminal) {}

int KeyDecoder::wait() const {
  switch (state_) {
    case State::Ground: return -1;
    case State::Escape: case State::EscapeEscape: return EscapeWait;
    case State::Csi: case State::Ss3:
      return body_.empty() && !alt_ ? EscapeWait : SequenceWait;
    case State::LinuxFunction: return SequenceWait;
  }
  return -1;
}

void KeyDecoder::feed(int byte, std::vector<int>& keys) {
  byte &= 0xFF;
  switch (state_) {
    case State::Ground:
      ground(byte, keys);
      return;
    case State::Escape:
      escape(byte, keys);
      return;
    case State::EscapeEscape:
      if (byte == '[' || byte == 'O') {
        open(byte, true);
        return;
      }
      keys.push_back(AltEscape);
      state_ = State::Ground;
      ground(byte, keys);
      return;
    case State::Csi:
      if (byte == '[' && body_.empty()) {
        state_ = State::LinuxFunction;
        return;
      }
      break;
    case State::Ss3: case State::LinuxFunction:
      break;
  }
  if (collect(byte)) return;
  bool final = (byte >= 0x40 && byte <= 0x7E) || (state_ == State::Csi && byte == '$');
  if (!final) {
    // A byte that cannot belong to the sequence: the part so far is
    // dropped, the byte starts afresh.
    state_ = State::Ground;
    ground(byte, keys);
    return;
  }
  int code = state_ == State::Csi ? finishCsi(byte)
             : state_ == State::Ss3 ? finishSs3(byte) : finishLinuxFunction(byte);
  if (code != 0) keys.push_back(code);
  state_ = State::Ground;
}

void KeyDecoder::open(int introducer, bool alt) {
  state_ = introducer == '[' ? State::Csi : State::Ss3;
  alt_ = alt;
  body_.clear();
  overlong_ = false;
}

void KeyDecoder::ground(int byte, std::vector<int>& keys) {
  if (byte == Escape) {
    state_ = State::Escape;
  } else if (byte == 0) {
    // Ctrl-@ (and Ctrl-Space) send NUL; the console reports Ctrl-@ as
    // an extended key, so the NUL never swallows the key after it.
    keys.push_back(CtrlAt);
  } else {
    keys.push_back(byte == terminal_.eraseByte ? Backspace : byte);
  }
}

void KeyDecoder::escape(int byte, std::vector<int>& keys) {
  state_ = State::Ground;
  if (byte == '[' || byte == 'O') {
    open(byte, false);
  } else if (byte == Escape) {
    state_ = State::EscapeEscape;
  } else if (byte >= 0x80) {
    // Text, not a key with Alt: the Esc was typed alone.
    keys.push_back(Escape);
    ground(byte, keys);
  } else if (byte == '\t' && terminal_.escapeTabIsBackTab) {
    keys.push_back(BackTab);
  } else {
    int code = byte == terminal_.eraseByte ? AltBackspace : altCharacter(byte);
    if (code != 0) keys.push_back(code);
  }
}

bool KeyDecoder::collect(int byte) {
  if (byte < 0x20 || byte > 0x3F || byte == '$') return false;
  if (body_.size() < LongestBody) body_ += static_cast<char>(byte);
  else overlong_ = true;
  return true;
}

void KeyDecoder::expire(std::vector<int>& keys) {
  bool bare = body_.empty() && !alt_;
  switch (state_) {
    case State::Ground: break;
    case State::Escape: keys.push_back(Escape); break;
    case State::EscapeEscape: keys.push_back(AltEscape); break;
    case State::Csi: if (bare) keys.push_back(AltLeftBracket); break;
    case State::Ss3: if (bare) keys.push_back(AltO); break;
    case State::LinuxFunction: break;
  }
  state_ = State::Ground;
}

int KeyDecoder::finishCsi(int final) const {
  std::vector<int> numbers;
  if (overlong_ || !parseParameters(body_, numbers)) return 0;
  Modifiers m;
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    int n = parameter(numbers, 0);
    if (final == '~') m = xtermModifiers(parameter(numbers, 1));
    m.ctrl = m.ctrl || final == '^' || final == '@';
    m.shift = m.shift || final == '$' || final == '@';
    m.alt = m.alt || alt_;
    if (n == 27 && final == '~') return modifiedCharacter(parameter(numbers, 2), m);
    bool shifted = false;
    KeyForms key = numberedKey(n, terminal_.rxvtFunctionKeys, shifted);
    m.shift = m.shift || shifted;
    return pick(key, m);
  }
  if (final == 'u') {
    m = xtermModifiers(parameter(numbers, 1));
    m.alt = m.alt || alt_;
    return modifiedCharacter(parameter(numbers, 0), m);
  }
  if (final == 'Z') return BackTab;
  if (final >= 'a' && final <= 'd') {
    // rxvt's Shift with an arrow.
    m.shift = true;
    m.alt = alt_;
    return numbers.empty() ? pick(letterKey(final - 'a' + 'A'), m) : 0;
  }
  m = letterModifiers(numbers);
  m.alt = m.alt || alt_;
  return pick(letterKey(final), m);
}

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
int KeyDecoder::finishLinuxFunction(int final) const {
  Modifiers m;
  m.alt = alt_;
  bool known = body_.empty() && final >= 'A' && final <= 'E';
  return known ? pick(functionKey(final - 'A' + 1), m) : 0;
}

int KeyDecoder::finishSs3(int final) const {
  std::vector<int> numbers;
  if (overlong_ || !parseParameters(body_, numbers)) return 0;
  Modifiers m = letterModifiers(numbers);
  m.alt = m.alt || alt_;
  if (final >= 'a' && final <= 'd') {
    // rxvt's Ctrl with an arrow.
    m.ctrl = true;
    return pick(letterKey(final - 'a' + 'A'), m);
  }
  KeyForms key = letterKey(final);
  if (key.plain == 0) key = keypadKey(final);
  return pick(key, m);
}

}  // namespace detail
}  // namespace host
