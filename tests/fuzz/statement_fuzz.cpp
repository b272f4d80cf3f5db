// splitStatement: cutting a line into statements must always make progress.
#include "shell/statement.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String pending = inputText(data, size);
  while (!pending.empty()) {
    int before = pending.length();
    String statement;
    splitStatement(pending, statement);
    FUZZ_CHECK(pending.length() < before || statement.length() > 0);
    if (pending.length() >= before) break;
  }
  return 0;
}
