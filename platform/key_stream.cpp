#include "platform/key_stream.h"

#include "platform/host.h"

namespace host {
namespace detail {

void KeyStream::queue(int code) {
  if (code == EnterFromLineFeed) {
    bytes_.push_back(LineFeedMark);
    return;
  }
  if (code >= 0x100) bytes_.push_back(0);
  bytes_.push_back(static_cast<unsigned char>(code));
}

void KeyStream::queuePaste(std::string text) {
  pastes_.push_back(std::move(text));
  bytes_.push_back(PasteMark);
}

int KeyStream::next() {
  int byte = bytes_.front();
  bytes_.pop_front();
  lineFeed_ = byte == LineFeedMark;
  if (lineFeed_) return '\r';
  return byte == PasteMark ? ConsolePaste : byte;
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
  if (!input.unreadByte()) keptByte_ = next;
}

int KeyStream::plainKey(PlainInput& input) {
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
  if (byte == 0) bytes_.push_back(3);
  return byte;
}

}  // namespace detail
}  // namespace host
