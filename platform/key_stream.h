// The DOS key stream as both hosts deliver it: keys decoded from the
// device wait in a queue of bytes (0 and the scan code for an extended
// key), and the bytes of a pipe or a file are keys as they are, LF being
// Enter.
#pragma once

#include <deque>

namespace host {
namespace detail {

class KeyStream {
 public:
  bool empty() const { return bytes_.empty(); }
  // A key code: a byte, or 0x100 + a scan code.
  void queue(int code);
  int next();
  // A byte of a pipe or a file as a key: LF is Enter; a NUL is Ctrl-@
  // (on its own it would make the next byte a scan code), so it is
  // followed by its scan code 03h. -1 stays the end of the input.
  int plainKey(int byte);

 private:
  std::deque<unsigned char> bytes_;
};

}  // namespace detail
}  // namespace host
