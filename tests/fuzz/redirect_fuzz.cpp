// readRedirectTarget: the file name after "<" or ">", read word by word
// through a whole line.
#include "base/programs.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/common/stage_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  const char* cursor = text.text();
  const char* end = cursor + text.length();
  while (cursor < end && *cursor) {
    const char* before = cursor;
    String name;
    readRedirectTarget(cursor, name);
    FUZZ_CHECK(cursor >= before && cursor <= end);
    if (cursor == before) ++cursor;
  }
  return 0;
}
