// A fuzz target's screen-model editor ends the run with a finding when the
// screen and the buffer part ways; include before the editor's test header.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void screenFault(const std::string& what) {
  std::fprintf(stderr, "screen fault: %s\n", what.c_str());
  std::abort();
}
#define SCREEN_EDITOR_FAULT(what) screenFault(what)
