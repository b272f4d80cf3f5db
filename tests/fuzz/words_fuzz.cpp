// splitWord, splitAt and splitWords: the word cutters every command uses.
#include "base/vector.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  std::vector<String> parts = inputParts(data, size, 2);
  const String& text = parts[1];
  String word, rest;
  text.splitWord(word, rest);
  FUZZ_CHECK(word.length() + rest.length() <= text.length());
  // Cutting a text word by word must end.
  String pending = text;
  for (int words = 0; !pending.empty(); ++words) {
    String next;
    pending.splitWord(word, next);
    FUZZ_CHECK(next.length() < pending.length() || word.empty());
    if (next.length() >= pending.length()) break;
    pending = next;
  }
  String head, tail;
  text.splitAt(parts[0].empty() ? ";" : parts[0].text(), head, tail);
  FUZZ_CHECK(head.length() + tail.length() <= text.length());
  Vector words;
  words.splitWords(text);
  FUZZ_CHECK(words.count() <= text.length());
  return 0;
}
