// Colour settings written as LS_COLORS writes them: "key=parameters" items
// between ":", each parameter text that of a colour sequence ("01;32").
// The list command reads LS_COLORS with it, the line editor its own option.
#pragma once

#include "base/scan.h"
#include "base/string.h"

// Calls take(key, parameters) with each "key=parameters" item of `text`,
// its double quotes removed first, until the text ends, an item is empty or
// take returns false (the walk then ends there and the result is false).
template <typename Take>
bool eachColorItem(const char* text, Take take) {
  String unquoted(text);
  unquoted.mapChars(removeQuote);
  bool read = true;
  eachItem(unquoted.text(), ':', [&](const String& item) {
    if (item.empty()) return false;
    String key, parameters;
    item.splitAt("=", key, parameters);
    read = take(key, parameters);
    return read;
  });
  return read;
}

// The sequence that selects a colour: ESC "[", the parameters, "m".
String colorSequence(const String& parameters);
