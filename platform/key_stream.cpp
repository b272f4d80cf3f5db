#include "platform/key_stream.h"

#include "platform/bios_keys.h"
#include "platform/host.h"
#include "platform/text.h"

namespace host {
namespace detail {

namespace {

// A code that starts a double-byte character in the walk in force (an
// extended key never does, whatever its low byte).
bool startsCharacter(int code) { return code > 0 && code < 0x100 && startsDoubleByte(code); }

}  // namespace

void KeyStream::queue(int code) {
  const bool afterLead = leadWaits_;
  leadWaits_ = false;
  if (afterLead && isTrailByte(code)) {
    codes_.back() = codes_.back() * 256 + code;
    return;
  }
  if (code == EnterFromLineFeed) {
    codes_.push_back(LineFeedMark);
    return;
  }
  codes_.push_back(code);
  leadWaits_ = startsCharacter(code);
}

void KeyStream::queuePaste(std::string text) {
  leadWaits_ = false;
  pastes_.push_back(std::move(text));
  codes_.push_back(PasteMark);
}

int KeyStream::endOfInput() {
  leadWaits_ = false;
  return empty() ? -1 : next();
}

int KeyStream::next() {
  int code = codes_.front();
  codes_.pop_front();
  lineFeed_ = code == LineFeedMark;
  if (lineFeed_) return '\r';
  return code == PasteMark ? ConsolePaste : code;
}

std::string KeyStream::takePaste() {
  if (pastes_.empty()) return std::string();
  std::string text = std::move(pastes_.front());
  pastes_.pop_front();
  return text;
}

int KeyStream::readPlain(PlainInput& input) {
  if (keptByte_ < 0) return input.readByte();
  int byte = keptByte_;
  keptByte_ = -1;
  return byte;
}

void KeyStream::takeLineFeedAfterReturn(PlainInput& input) {
  int next = input.readByte();
  if (next < 0 || next == '\n') return;
  // When the input cannot take the byte back, readPlain delivers it next.
  if (!input.unreadByte()) keptByte_ = next;
}

int KeyStream::plainByteKey(PlainInput& input) {
  int byte = readPlain(input);
  if (byte < 0) {
    if (!lineOpen_ || endRequested()) return -1;
    lineOpen_ = false;
    return '\r';
  }
  if (byte == '\r') takeLineFeedAfterReturn(input);
  if (byte == '\n' || byte == '\r') {
    lineOpen_ = false;
    return '\r';
  }
  lineOpen_ = true;
  return byte == 0 ? CtrlAt : byte;
}

int KeyStream::plainKey(PlainInput& input) {
  const int key = plainByteKey(input);
  if (!startsCharacter(key)) return key;
  const int after = plainByteKey(input);
  if (isTrailByte(after)) return key * 256 + after;
  if (after >= 0) codes_.push_back(after);
  return key;
}

}  // namespace detail
}  // namespace host
