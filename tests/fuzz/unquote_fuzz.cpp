// unquote: the quoted values of the name tables.
#include "shell/tables.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  String out;
  unquote(text.text(), out);
  // Quotes only shrink the text; a line feed becomes the two bytes "$T".
  FUZZ_CHECK(out.length() <= 2 * text.length());
  return 0;
}
