// Reading in DOS text mode is the same on every host; only the reading of
// a raw line is the host's own.
#pragma once

#include <cstdio>

namespace host {
namespace detail {

// The bytes up to and including the next LF (or the end of the input)
// into a buffer that grows as needed: their count, or -1 when the input
// had ended.
long readRawLine(FILE* stream, char*& line, size_t& capacity);

}  // namespace detail
}  // namespace host
