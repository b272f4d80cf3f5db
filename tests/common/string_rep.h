// The shared representation behind a String, for the tests of copy-on-write:
// found from the text, which is the representation's last field.
#pragma once

#include <cstddef>

#include "base/string.h"

inline const StringRep* representationOf(const String& s) {
  return reinterpret_cast<const StringRep*>(s.text() - offsetof(StringRep, text));
}
