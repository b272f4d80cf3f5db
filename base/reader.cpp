#include "base/reader.h"

#include "base/paths.h"
#include "platform/host.h"

int StdioReader::getChar() {
  if (stream == nullptr || feof(stream)) return -1;
  return host::readTextByte(stream);
}

int StdioReader::atEnd() { return stream == nullptr || feof(stream); }

FileReader::FileReader(const char* name) : StdioReader(nullptr) { open(name); }

FileReader::~FileReader() { close(); }

int FileReader::open(const char* name) {
  close();
  if (name != nullptr) stream = host::openStream(shortPath(name), "r");
  return stream != nullptr ? 0 : -1;
}

void FileReader::close() {
  if (stream != nullptr) fclose(stream);
  stream = nullptr;
}

int readLine(Reader& reader, String& line) {
  line.release();
  if (reader.atEnd()) return -1;
  // A String grows 16 bytes at a time; doubling the room here keeps a very
  // long line from being copied again for every 16 bytes.
  int room = 0;
  for (int c; (c = reader.getChar()) != -1;) {
    if (c == '\n') return line.length();
    if (line.length() >= room) line.reserve(room = 2 * line.length() + 64);
    line.append(static_cast<char>(c));
  }
  return line.empty() ? -1 : line.length();
}
