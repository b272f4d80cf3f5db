// expandPrompt over a template with "$" codes, and the width of the result.
#include "editor/prompt.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  if (size == 0) return 0;
  String templ = inputText(data, size);
  struct tm now {};
  now.tm_year = 98;
  now.tm_mon = 11;
  now.tm_mday = 31;
  now.tm_wday = data[0] % 9;  // out of range now and then
  now.tm_hour = 23;
  now.tm_min = 59;
  now.tm_sec = 60;
  String out;
  expandPrompt(templ.text(), now, out);
  int width = visibleWidth(out.text());
  FUZZ_CHECK(width >= 0 && width <= out.length());
  bool breakLine = false;
  int columns = columnsForLine(width, 1 + data[0] % 200, data[0] % 20, breakLine);
  FUZZ_CHECK(columns >= 1);
  return 0;
}
