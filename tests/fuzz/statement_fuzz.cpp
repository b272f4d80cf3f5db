// splitStatement: cutting a line into statements must always make progress,
// with backquoted commands as units of the line and without.
#include "shell/name_tables.h"
#include "shell/plan/statement.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/common/statements.h"

namespace {

void splitAll(String pending) {
  while (!pending.empty()) {
    int before = pending.length();
    String statement;
    splitStatement(pending, statement);
    FUZZ_CHECK(pending.length() < before || statement.length() > 0);
    if (pending.length() >= before) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  splitAll(text);
  setOption("backquote", "");
  splitAll(text);
  optionTable.put(String("backquote"), nullptr);
  return 0;
}
