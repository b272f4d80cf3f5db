// The text functions over the character walk, in both encodings: every
// walk over a text steps by characterSize, so it must land on the
// terminator, and what the text functions find, map or cut must stand on
// character boundaries. (The walk itself and the edit buffer's units are
// the encodings target's.)
#include <vector>

#include "tests/fuzz/fuzz_input.h"

namespace {

// The byte offsets where characters begin, and the length at the end.
std::vector<int> boundaries(const char* text) {
  std::vector<int> starts;
  int i = 0;
  for (; text[i]; i += characterSize(text + i)) starts.push_back(i);
  starts.push_back(i);
  return starts;
}

bool isBoundary(const std::vector<int>& starts, int at) {
  for (int start : starts)
    if (start == at) return true;
  return false;
}

void checkFinders(const String& text, const std::vector<int>& starts) {
  for (const char* set : {"\\", "/\\:", "@", "\x82\xa0", "\xc3\xa9", " \t", "|<>"}) {
    int first = findFirstOf(text.text(), set);
    int last = findLastOf(text.text(), set);
    FUZZ_CHECK((first < 0) == (last < 0));
    FUZZ_CHECK(first < 0 || (isBoundary(starts, first) && isBoundary(starts, last) && first <= last));
  }
}

// Slashes and backslashes swap only where they stand as characters of one
// byte: a trail byte, or a backslash a mark is joined to, keeps its value.
void checkMapping(const String& text, const std::vector<int>& starts) {
  String mapped(text);
  mapped.mapChars(backslashToSlash);
  FUZZ_CHECK(mapped.length() == text.length());
  for (int i = 0; i < text.length(); ++i) {
    bool changes = text[i] == '\\' && isBoundary(starts, i) && characterSize(text.text() + i) == 1;
    FUZZ_CHECK(mapped[i] == (changes ? '/' : text[i]));
  }
}

void checkWords(const String& text) {
  String word, rest;
  text.splitWord(word, rest);
  std::vector<int> starts = boundaries(word.text());
  FUZZ_CHECK(starts.back() == word.length());
  String trimmed(text);
  trimmed.trim();
  FUZZ_CHECK(trimmed.length() <= text.length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  std::vector<int> starts = boundaries(text.text());
  FUZZ_CHECK(starts.back() == text.length());
  checkFinders(text, starts);
  checkMapping(text, starts);
  checkWords(text);
  return 0;
}
