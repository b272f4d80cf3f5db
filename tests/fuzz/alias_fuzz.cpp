// expandAlias and convertArguments: an alias replacement (first line) with
// its "$" escapes applied to arguments (second line).
#include "base/vector.h"
#include "shell/plan/aliases.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  std::vector<String> parts = inputParts(data, size, 2);
  const String& replacement = parts[0];
  const String& args = parts[1];
  Vector argv;
  argv.splitWords(args);
  String out;
  expandAlias(out, args, argv, replacement);
  String converted;
  convertArguments(converted, args);
  return 0;
}
