// The character walk: every walk over a text steps by characterSize, so
// it must land on the terminator and never inside a pair, and what the
// text functions find or cut must stand on character boundaries. The edit
// buffer's display form must give the text back unchanged.
#include <vector>

#include "editor/edit_buffer.h"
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
  for (const char* set : {"\\", "/\\:", "@", "\x82\xa0", " \t", "|<>"}) {
    int first = findFirstOf(text.text(), set);
    int last = findLastOf(text.text(), set);
    FUZZ_CHECK((first < 0) == (last < 0));
    FUZZ_CHECK(first < 0 || (isBoundary(starts, first) && isBoundary(starts, last) && first <= last));
  }
}

// Slashes and backslashes swap only where they stand as characters: a
// trail byte keeps its value.
void checkMapping(const String& text, const std::vector<int>& starts) {
  String mapped(text);
  mapped.mapChars(backslashToSlash);
  FUZZ_CHECK(mapped.length() == text.length());
  for (int i = 0; i < text.length(); ++i) {
    bool changes = text[i] == '\\' && isBoundary(starts, i);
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

void checkEditBuffer(const String& text) {
  EditBuffer buffer;
  if (buffer.init() != 0) return;
  buffer.insertText(text.text(), 0);
  for (int i = 0; i < buffer.length; ++i) {
    CellKind kind = buffer.kindAt(i);
    if (kind == FirstHalf) FUZZ_CHECK(i + 1 < buffer.length && buffer.kindAt(i + 1) == SecondHalf);
    if (kind == SecondHalf) FUZZ_CHECK(i > 0 && buffer.kindAt(i - 1) == FirstHalf);
  }
  for (int i = 0; i < buffer.length; i += buffer.unitSize(i))
    FUZZ_CHECK(buffer.kindAt(i) != SecondHalf && buffer.unitSize(i) >= 1);
  String back;
  buffer.copyOut(0, buffer.length, back);
  FUZZ_CHECK(back == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text = inputText(data, size);
  std::vector<int> starts = boundaries(text.text());
  FUZZ_CHECK(starts.back() == text.length());
  checkFinders(text, starts);
  checkMapping(text, starts);
  checkWords(text);
  checkEditBuffer(text);
  return 0;
}
