// expandHistory over a fixed history: "!" events by number, from the end,
// by prefix and by search, with their word selectors.
#include "editor/history.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

const History& fixedHistory() {
  static History* history = [] {
    auto* h = new History;
    for (const char* entry : {"print first", "cd \"a b\" ; list -l", "", "x \x82\xa0\x82\xa1 y!z",
                              "if 1 == 1 print !", "  ", "last entry with words"})
      h->appendCopy(String(entry));
    return h;
  }();
  return *history;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String line = inputText(data, size);
  String out;
  int result = expandHistory(fixedHistory(), line, out);
  FUZZ_CHECK(result == 0 || result == -1);
  // A failure is the message alone, of one of the two kinds. Compared
  // byte for byte: a lead byte may stand just before the ":".
  auto endsWith = [&out](const String& message) {
    return out.length() >= message.length() && String(out.text() + out.length() - message.length()) == message;
  };
  static const String notFound(": event not found.\n"), badWord(": bad word specifier.\n");
  FUZZ_CHECK(result == 0 || endsWith(notFound) || endsWith(badWord));
  return 0;
}
