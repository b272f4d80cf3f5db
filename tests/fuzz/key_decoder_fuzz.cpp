// The terminal key decoder over any bytes, with pauses where the input
// asks for them, and the key stream after it: every key it gives is a DOS
// key code, an Enter that came as LF, or the end of a paste whose text it
// then has; a pause closes every open sequence, and it never gives more
// keys than bytes came. The stream delivers each key once, a lead byte and
// the trail byte after it as one code, nothing lost and nothing twice.
#include <vector>

#include "platform/host.h"
#include "platform/key_decoder.h"
#include "platform/key_stream.h"
#include "platform/text.h"
#include "tests/common/text_encoding.h"
#include "tests/fuzz/fuzz_input.h"

using host::detail::KeyDecoder;
using host::detail::KeyStream;
using host::detail::TerminalKeys;

namespace {

// A key the decoder may give.
bool decoderKey(int key) {
  return (key >= 1 && key <= 0x1FF) || key == host::detail::EnterFromLineFeed ||
         key == host::detail::PasteEnded;
}

// A key the stream may deliver: a decoder's code, or a double-byte one.
bool streamKey(int key) {
  if (key == host::ConsolePaste || (key >= 1 && key <= 0x1FF)) return true;
  return textEncoding() == TextEncoding::ShiftJis && isLeadByte(key >> 8) && key >> 8 <= 0xFC &&
         isTrailByte(key & 0xFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the terminal and the encoding; then each byte is
  // followed by one whose low bit asks for a pause after it.
  TerminalKeys terminal;
  terminal.eraseByte = (data[0] & 1) ? 0x08 : 0x7F;
  terminal.rxvtFunctionKeys = (data[0] & 2) != 0;
  TextEncodingScope encoding((data[0] & 4) ? TextEncoding::Utf8 : TextEncoding::ShiftJis);
  KeyDecoder decoder(terminal);
  KeyStream stream;
  std::vector<int> keys;
  size_t fed = 0, decoded = 0, delivered = 0;
  // Each a double-byte code: two of the decoder's keys.
  size_t paired = 0;
  auto take = [&](int key) {
    FUZZ_CHECK(streamKey(key));
    ++delivered;
    if (key > 0x1FF) ++paired;
  };
  auto deliver = [&] {
    for (; decoded < keys.size(); ++decoded) {
      const int key = keys[decoded];
      FUZZ_CHECK(decoderKey(key));
      // A paste's text is text: no byte of it is a control byte but Tab and LF.
      if (key == host::detail::PasteEnded) {
        for (unsigned char c : decoder.takePaste()) FUZZ_CHECK(c >= 0x20 || c == '\t' || c == '\n');
        stream.queuePaste(std::string());
      } else {
        stream.queue(key);
      }
    }
    while (!stream.empty()) take(stream.next());
  };
  for (size_t i = 1; i < size; i += 2) {
    decoder.feed(data[i], keys);
    ++fed;
    if (i + 1 < size && (data[i + 1] & 1)) {
      decoder.expire(keys);
      FUZZ_CHECK(decoder.wait() == -1);
    }
    FUZZ_CHECK(decoder.wait() == -1 || decoder.wait() > 0);
    deliver();
  }
  decoder.expire(keys);
  FUZZ_CHECK(decoder.wait() == -1);
  FUZZ_CHECK(keys.size() <= fed);
  deliver();
  for (int key = stream.endOfInput(); key != -1; key = stream.endOfInput()) take(key);
  FUZZ_CHECK(delivered + paired == keys.size());
  return 0;
}
