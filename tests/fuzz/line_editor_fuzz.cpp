// The line editor fed the input as a console key stream (a 0 byte and a
// scan code for an extended key, a lead byte and the byte after it for a
// double-byte character), line after line, in a window whose width the
// first byte picks. After every key the screen model must show what the
// buffer holds, with the cursor and the window on character boundaries.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_fault.h"

#include "editor/history.h"
#include "tests/unit/editor/completing_editor.h"

namespace {

std::vector<int> keyStream(const uint8_t* data, size_t size) {
  std::vector<int> keys;
  for (size_t i = 0; i < size; ++i) {
    int c = data[i];
    if (c == 0 && i + 1 < size) {
      keys.push_back(0x100 + data[++i]);
    } else if (isLeadByte(c) && i + 1 < size) {
      keys.push_back(c * 256 + data[++i]);
    } else if (c != 0) {
      keys.push_back(c);
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  yankBuffer.release();
  FuzzEditor editor(2 + data[0] % 40);
  editor.files = {"abase\\", "a b", "bx", "b\x01y", "\x82\xa0z", "\"q", "~x y\\",
                  std::string(30, 'x')};
  editor.commands = {"abc", "a b c", "xx"};
  editor.history->appendCopy(String("first line"));
  editor.history->appendCopy(String("a \x82\xa0\x82\xa1 \"q x\""));
  editor.add(keyStream(data + 1, size - 1));
  // Every accepted line goes to the history, so recall meets earlier lines.
  for (int lines = 0; lines < 1000; ++lines) {
    String line;
    if (editor.run(line) < 0) break;
  }
  yankBuffer.release();
  return 0;
}
