// Input streams and the line-reading rule.
#pragma once

#include <cstdio>

#include "base/string.h"

class Reader : public Object {
 public:
  // The next byte 0-255, or -1 at the end.
  virtual int getChar() = 0;
  virtual int atEnd() = 0;
  // The rest of the current line, without its LF, as getChar gives its
  // bytes (NUL and 0xFF may be left out): `bytes` points at `count` bytes
  // held by the reader until the next read. 1 when a LF ended the line, 0
  // when the input ended after it, -1 at the end with nothing read.
  virtual int getLine(const char*& bytes, int& count);

 private:
  String lineBytes;
};

// A C library input stream read in DOS text mode (CR skipped, Ctrl-Z ends
// it); not owned.
class StdioReader : public Reader {
 public:
  explicit StdioReader(FILE* s) : stream(s) {}
  int getChar() override;
  int atEnd() override;
  int getLine(const char*& bytes, int& count) override;
  FILE* file() const { return stream; }

 protected:
  FILE* stream;
};

// A file opened by name; owns its stream.
class FileReader : public StdioReader {
 public:
  FileReader() : StdioReader(nullptr) {}
  explicit FileReader(const char* name);
  ~FileReader() override;
  // 0, or -1 when the file cannot be opened (the reader is then at its end).
  int open(const char* name);
  int open(const String& name) { return open(name.text()); }
  void close();
};

// Reads one line without its LF into `line`; returns its length, or -1 at
// the end of the input. NUL and 0xFF bytes are dropped.
int readLine(Reader& reader, String& line);
