// What every fuzz target shares: the input as text, cut into parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/string.h"
#include "tests/common/text_encoding.h"

// The character walk the text functions follow for one input: UTF-8 for an
// odd length, Shift-JIS for an even one. A NUL after the text changes the
// length and not the text, so every text meets both walks.
class InputEncoding : public TextEncodingScope {
 public:
  explicit InputEncoding(size_t size)
      : TextEncodingScope(size % 2 != 0 ? TextEncoding::Utf8 : TextEncoding::ShiftJis) {}
};

// The input up to its first NUL, as the shell's C-string texts see it.
inline String inputText(const uint8_t* data, size_t size) {
  size_t length = 0;
  while (length < size && data[length] != 0) ++length;
  return String(reinterpret_cast<const char*>(data), static_cast<int>(length));
}

// The input cut at each line feed, so one input can feed several arguments.
inline std::vector<String> inputParts(const uint8_t* data, size_t size, size_t parts) {
  std::vector<String> out;
  size_t start = 0;
  for (size_t i = 0; i <= size && out.size() + 1 < parts; ++i) {
    if (i == size || data[i] == '\n') {
      out.push_back(inputText(data + start, i - start));
      start = i + 1;
    }
  }
  out.push_back(start < size ? inputText(data + start, size - start) : String());
  while (out.size() < parts) out.push_back(String());
  return out;
}

// Stops the run with a finding when an invariant does not hold.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) __builtin_trap(); \
  } while (0)
