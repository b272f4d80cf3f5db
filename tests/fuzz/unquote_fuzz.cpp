// unquote: the quoted values of the name tables.
#include "shell/tables.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text = inputText(data, size);
  String out;
  unquote(text.text(), out);
  FUZZ_CHECK(out.length() <= text.length());
  return 0;
}
