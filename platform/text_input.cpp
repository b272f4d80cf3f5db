// DOS text mode: every CR byte is skipped and the byte 1Ah ends the input.
#include "platform/text_input.h"

#include <cstring>

#include "platform/host.h"

namespace host {

namespace {

const int ControlZ = 0x1A;

// The input ends at a Ctrl-Z for good: move to the end so the stream
// reports end of file, or keep the Ctrl-Z waiting where that is impossible.
void endAtControlZ(FILE* stream) {
  if (fseek(stream, 0, SEEK_END) == 0)
    getc(stream);
  else
    ungetc(ControlZ, stream);
}

}  // namespace

int readTextByte(FILE* stream) {
  if (stream == nullptr) return -1;
  int c;
  do c = getc(stream);
  while (c == '\r');
  if (c != ControlZ) return c == EOF ? -1 : c;
  endAtControlZ(stream);
  return -1;
}

int readTextLine(FILE* stream, const char*& bytes, int& count) {
  // One buffer for every stream, grown to the longest line read.
  static char* line = nullptr;
  static size_t capacity = 0;
  bytes = "";
  count = 0;
  if (stream == nullptr) return -1;
  long read = detail::readRawLine(stream, line, capacity);
  if (read <= 0) return -1;
  int result = line[read - 1] == '\n' ? 1 : 0;
  if (result == 1) --read;
  if (char* controlZ = static_cast<char*>(std::memchr(line, ControlZ, static_cast<size_t>(read)))) {
    read = controlZ - line;
    result = 0;
    endAtControlZ(stream);
  }
  // Carriage returns are dropped wherever they stand.
  char* end = line + read;
  char* kept = static_cast<char*>(std::memchr(line, '\r', static_cast<size_t>(read)));
  if (kept != nullptr) {
    for (char* p = kept; p < end; ++p)
      if (*p != '\r') *kept++ = *p;
    end = kept;
  }
  bytes = line;
  count = static_cast<int>(end - line);
  return result == 0 && count == 0 ? -1 : result;
}

}  // namespace host
