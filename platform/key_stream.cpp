#include "platform/key_stream.h"

namespace host {
namespace detail {

void KeyStream::queue(int code) {
  if (code >= 0x100) bytes_.push_back(0);
  bytes_.push_back(static_cast<unsigned char>(code));
}

int KeyStream::next() {
  int byte = bytes_.front();
  bytes_.pop_front();
  return byte;
}

int KeyStream::plainKey(int byte) {
  if (byte == '\n') return '\r';
  if (byte == 0) bytes_.push_back(3);
  return byte;
}

}  // namespace detail
}  // namespace host
