/*
 * Reads input as bytes or whole lines. readLine borrows a line's bytes from the reader's getLine
 * and copies them, filtered, into the caller's String before another read can replace them. A null
 * stream counts as ended input, so a closed or unopened FileReader needs no special handling.
 */
#include "base/reader.h"

#include <cstring>

#include "base/paths.h"
#include "platform/host.h"

int StdioReader::getChar() {
  if (stream == nullptr || feof(stream)) return -1;
  return host::readTextByte(stream);
}

int Reader::getLine(const char*& bytes, int& count) {
  lineBytes.release();
  // A String grows 16 bytes at a time; doubling the room here keeps a very
  // long line from being copied again for every 16 bytes.
  int room = 0;
  int result = -1;
  for (int c; (c = getChar()) != -1;) {
    if (c == '\n') {
      result = 1;
      break;
    }
    // Room goes 64, 192, 448 as the length reaches 0, 64, 192.
    if (lineBytes.length() >= room) lineBytes.reserve(room = 2 * lineBytes.length() + 64);
    lineBytes.append(static_cast<char>(c));
    result = 0;
  }
  bytes = lineBytes.text();
  count = lineBytes.length();
  return result;
}

int StdioReader::getLine(const char*& bytes, int& count) {
  if (stream == nullptr || feof(stream)) {
    bytes = "";
    count = 0;
    return -1;
  }
  return host::readTextLine(stream, bytes, count);
}

int StdioReader::atEnd() { return stream == nullptr || feof(stream); }

FileReader::FileReader(const char* name) : StdioReader(nullptr) { open(name); }

FileReader::~FileReader() { close(); }

int FileReader::open(const char* name) {
  // Closing first leaves the stream null, so a null name also ends in -1.
  close();
  if (name != nullptr) stream = host::openStream(shortPath(name), "r");
  return stream != nullptr ? 0 : -1;
}

void FileReader::close() {
  if (stream != nullptr) fclose(stream);
  stream = nullptr;
}

// Appends the bytes except NUL and 0xFF, a stretch at a time.
static void appendKept(String& line, const char* run, int count) {
  const auto size = static_cast<size_t>(count);
  if (std::memchr(run, 0, size) == nullptr && std::memchr(run, 0xFF, size) == nullptr) {
    line.append(run, count);
    return;
  }
  int start = 0;
  for (int i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(run[i]);
    if (c != 0 && c != 0xFF) continue;
    if (i > start) line.append(run + start, i - start);
    // For "a", NUL, "b": "a" is appended at i = 1, start becomes 2, and the tail append below adds
    // "b".
    start = i + 1;
  }
  if (count > start) line.append(run + start, count - start);
}

int readLine(Reader& reader, String& line) {
  line.release();
  if (reader.atEnd()) return -1;
  const char* bytes = nullptr;
  int count = 0;
  int result = reader.getLine(bytes, count);
  // feof turns true only after a read meets the end, so atEnd alone can miss it.
  if (result < 0) return -1;
  appendKept(line, bytes, count);
  // An empty line ended by LF gives 0; an unterminated one holding only dropped bytes counts as
  // the end.
  return result == 0 && line.empty() ? -1 : line.length();
}
