// Runs a piece of a test in one text encoding and puts the encoding that
// was in force back when it ends.
#pragma once

#include "platform/text.h"

class TextEncodingScope {
 public:
  explicit TextEncodingScope(TextEncoding encoding) : before_(textEncoding()) { setTextEncoding(encoding); }
  ~TextEncodingScope() { setTextEncoding(before_); }
  TextEncodingScope(const TextEncodingScope&) = delete;
  TextEncodingScope& operator=(const TextEncodingScope&) = delete;

 private:
  TextEncoding before_;
};
