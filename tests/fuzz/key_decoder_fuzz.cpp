// The terminal key decoder over any bytes, with pauses where the input
// asks for them: every key it gives is a DOS key code, an Enter that came
// as LF, or the end of a paste whose text it then has; a pause closes
// every open sequence, and it never gives more keys than bytes came.
#include <vector>

#include "platform/key_decoder.h"
#include "tests/fuzz/fuzz_input.h"

using host::detail::KeyDecoder;
using host::detail::TerminalKeys;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the terminal; then each byte is followed by one
  // whose low bit asks for a pause after it.
  TerminalKeys terminal;
  terminal.eraseByte = (data[0] & 1) ? 0x08 : 0x7F;
  terminal.rxvtFunctionKeys = (data[0] & 2) != 0;
  KeyDecoder decoder(terminal);
  std::vector<int> keys;
  size_t fed = 0;
  for (size_t i = 1; i < size; i += 2) {
    decoder.feed(data[i], keys);
    ++fed;
    if (i + 1 < size && (data[i + 1] & 1)) {
      decoder.expire(keys);
      FUZZ_CHECK(decoder.wait() == -1);
    }
    FUZZ_CHECK(decoder.wait() == -1 || decoder.wait() > 0);
  }
  decoder.expire(keys);
  FUZZ_CHECK(decoder.wait() == -1);
  FUZZ_CHECK(keys.size() <= fed);
  for (int key : keys) {
    FUZZ_CHECK((key >= 1 && key <= 0x1FF) || key == host::detail::EnterFromLineFeed ||
               key == host::detail::PasteEnded);
    // A paste's text is text: no byte of it is a control byte but Tab and LF.
    if (key == host::detail::PasteEnded)
      for (unsigned char c : decoder.takePaste()) FUZZ_CHECK(c >= 0x20 || c == '\t' || c == '\n');
  }
  return 0;
}
