// Brace expansion of one word and of a whole line.
#include "base/braces.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  String out;
  expandBraces(text.text(), out);
  String line = text;
  expandBracesInLine(line);
  return 0;
}
