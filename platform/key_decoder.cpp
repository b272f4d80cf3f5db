#include "platform/key_decoder.h"

#include "platform/bios_keys.h"

namespace host {
namespace detail {

namespace {

// Longer than any parameter text of a key.
const size_t LongestBody = 32;

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Modifiers xtermModifiers(int parameter) {
  Modifiers m;
  int bits = parameter > 1 ? parameter - 1 : 0;
  m.shift = (bits & 1) != 0;
  m.alt = (bits & 10) != 0;
  m.ctrl = (bits & 4) != 0;
  return m;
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
    case State::Paste: case State::PasteEscape: case State::PasteSequence: return PasteWait;
  }
  return -1;
}

void KeyDecoder::feed(int byte, std::vector<int>& keys) {
  byte &= 0xFF;
  switch (state_) {
    case State::Paste: case State::PasteEscape: case State::PasteSequence:
      pasteByte(byte, keys);
      return;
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
  if (takeReport(byte)) {
    state_ = State::Ground;
    return;
  }
  if (state_ == State::Csi && byte == '~' && body_ == "200") {
    state_ = State::Paste;
    paste_.clear();
    afterReturn_ = false;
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
  } else if (byte == '\n') {
    keys.push_back(EnterFromLineFeed);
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
    case State::Paste: case State::PasteEscape: case State::PasteSequence:
      endPaste(keys);
      break;
  }
  state_ = State::Ground;
}

// The text of a paste. An Esc there starts a sequence that is dropped
// whole (ESC [ 201 ~ ends the paste), or with the one byte after it (an
// Alt form); a control byte after it is text again.
void KeyDecoder::pasteByte(int byte, std::vector<int>& keys) {
  if (state_ == State::PasteEscape) {
    state_ = State::Paste;
    if (byte == '[' || byte == 'O') {
      state_ = State::PasteSequence;
      body_.clear();
      return;
    }
    if (byte >= 0x20) return;
  } else if (state_ == State::PasteSequence) {
    if (byte >= 0x20 && byte <= 0x3F) {
      if (body_.size() < LongestBody) body_ += static_cast<char>(byte);
      return;
    }
    state_ = State::Paste;
    if (byte >= 0x40 && byte <= 0x7E) {
      if (byte == '~' && body_ == "201") endPaste(keys);
      return;
    }
  }
  const bool afterReturn = afterReturn_;
  afterReturn_ = byte == '\r';
  if (byte == Escape) {
    state_ = State::PasteEscape;
  } else if (byte == '\r' || (byte == '\n' && !afterReturn)) {
    paste_ += '\n';
  } else if (byte == '\t' || (byte >= 0x20 && byte != 0x7F)) {
    paste_ += static_cast<char>(byte);
  }
}

// A paste that brought no text is no paste.
void KeyDecoder::endPaste(std::vector<int>& keys) {
  state_ = State::Ground;
  afterReturn_ = false;
  if (paste_.empty()) return;
  pastes_.push_back(std::move(paste_));
  paste_.clear();
  keys.push_back(PasteEnded);
}

// ESC [ row ; column R while a report is asked for.
bool KeyDecoder::takeReport(int final) {
  if (state_ != State::Csi || final != 'R' || reportsAsked_ == 0 || alt_ || overlong_) return false;
  std::vector<int> numbers;
  if (!parseParameters(body_, numbers) || numbers.size() != 2) return false;
  --reportsAsked_;
  reportColumn_ = numbers[1];
  return true;
}

int KeyDecoder::takeCursorReport() {
  const int column = reportColumn_;
  reportColumn_ = -1;
  return column;
}

std::string KeyDecoder::takePaste() {
  if (pastes_.empty()) return std::string();
  std::string text = std::move(pastes_.front());
  pastes_.pop_front();
  return text;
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
