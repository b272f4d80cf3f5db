#include "base/writer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"

Writer& writeNumber(Writer& writer, int16_t n) {
  String digits;
  digits.appendNumber(n);
  return writer.write(digits.text());
}

Writer& writeName(Writer& writer, const char* name) {
  if (!writer.isTerminal()) return writer.write(name);
  return writer.write(caretName(name).text());
}

// ---- Output order ------------------------------------------------------------

namespace {

// The destination that may hold output not yet written: standard output or
// error, or the buffer of a HandleWriter. At most one of them is set.
FILE* pendingStream = nullptr;
HandleWriter* pendingWriter = nullptr;

// Only a tracked stream (see StdioWriter) is remembered; a pipe's file
// forgets itself when it closes.
void outputGoesTo(FILE* stream, bool tracked) {
  if (stream == pendingStream) return;
  flushPendingOutput();
  if (tracked) pendingStream = stream;
}

void outputGoesTo(HandleWriter* writer) {
  if (writer == pendingWriter) return;
  flushPendingOutput();
  pendingWriter = writer;
}

}  // namespace

void flushPendingOutput() {
  FILE* stream = pendingStream;
  HandleWriter* writer = pendingWriter;
  pendingStream = nullptr;
  pendingWriter = nullptr;
  if (stream != nullptr && fflush(stream) != 0 && stream == stdout) noteStandardOutputFailure();
  if (writer != nullptr) writer->flush();
}

void StdioWriter::forgetPending() {
  if (pendingStream == stream) pendingStream = nullptr;
}

namespace {

// The host's reason for the first failed write to standard output, 0
// while none failed.
int standardOutputFailure = 0;

}  // namespace

void noteStandardOutputFailure() {
  if (PipeWriter::takeBrokenStandardOutput()) return;
  if (standardOutputFailure == 0) standardOutputFailure = errno != 0 ? errno : EIO;
}

namespace {

void reportError(Writer& messages, const char* name, int number) {
  if (name != nullptr && *name != '\0') writeName(messages, name).write(": ");
  messages.write(std::strerror(number)).put('\n');
}

}  // namespace

void reportSystemError(const char* name) { reportError(conErr, name, errno); }

void finishStandardStreams() {
  flushPendingOutput();
  if (fflush(stdout) != 0 || ferror(stdout)) noteStandardOutputFailure();
  // A shell asked to end (a signal, a hang-up) may have had a write cut
  // short on the way: that is no fault of the output.
  if (standardOutputFailure != 0 && standardOutputFailure != EPIPE && !host::endRequested())
    reportError(conErr, "standard output", standardOutputFailure);
  fflush(stderr);
}

// ---- StdioWriter -------------------------------------------------------------

Writer& StdioWriter::write(const char* s) {
  if (stream == nullptr || s == nullptr) return *this;
  outputGoesTo(stream, tracked);
  if (!host::writeText(stream, s) && stream == stdout) noteStandardOutputFailure();
  return *this;
}

Writer& StdioWriter::put(char c) {
  if (stream == nullptr) return *this;
  outputGoesTo(stream, tracked);
  if (!host::writeByte(stream, c) && stream == stdout) noteStandardOutputFailure();
  return *this;
}

int StdioWriter::isTerminal() {
  return stream != nullptr ? host::isDevice(host::streamHandle(stream)) : 0;
}

StdioWriter conOut(stdout);
StdioWriter conErr(stderr);

// ---- HandleWriter ------------------------------------------------------------

// What is pending may be bound for this very file: it must be there before
// the file's end is found for appending.
HandleWriter::HandleWriter(const char* name, const char* mode)
    : handle((flushPendingOutput(), openFile(name, mode))), fileName(name) {}

HandleWriter::HandleWriter(int openHandle, int blockSize) : handle(openHandle) {
  if (blockSize <= DefaultBlock) return;
  // Without the memory for a larger block the small one serves.
  char* larger = static_cast<char*>(std::malloc(static_cast<size_t>(blockSize)));
  if (larger == nullptr) return;
  buffer = larger;
  block = blockSize;
}

HandleWriter::~HandleWriter() {
  close();
  if (buffer != small) std::free(buffer);
}

int HandleWriter::close() {
  if (pendingWriter == this) pendingWriter = nullptr;
  if (handle == -1) return -1;
  flush();
  if (host::closeHandle(handle) != 0) fail();
  handle = -1;
  return failed ? -1 : 0;
}

int HandleWriter::closeAndReport(Writer& messages) {
  int result = close();
  if (failed && !reported) {
    reported = true;
    reportError(messages, fileName.text(), failure);
  }
  return result;
}

// Only the first failure counts: its reason is the one reported.
void HandleWriter::fail() {
  if (failed) return;
  failed = true;
  failure = errno != 0 ? errno : EIO;
}

Writer& HandleWriter::write(const char* s) {
  if (s == nullptr) return *this;
  while (*s != '\0') {
    int run = static_cast<int>(std::strcspn(s, "\n"));
    storeRun(s, run);
    s += run;
    if (*s == '\n') put(*s++);
  }
  return *this;
}

Writer& HandleWriter::put(char c) {
  if (c == '\n') store('\r');
  store(c);
  return *this;
}

int HandleWriter::isTerminal() { return handle != -1 ? host::isDevice(handle) : 0; }

// Bytes for a handle that is not open are dropped.
void HandleWriter::store(char c) {
  if (handle == -1) return;
  outputGoesTo(this);
  buffer[fill++] = c;
  if (fill == block) flush();
}

void HandleWriter::storeRun(const char* p, int count) {
  if (handle == -1) return;
  outputGoesTo(this);
  while (count > 0) {
    int part = count < block - fill ? count : block - fill;
    std::memcpy(buffer + fill, p, static_cast<size_t>(part));
    fill += part;
    p += part;
    count -= part;
    if (fill == block) flush();
  }
}

void HandleWriter::flush() {
  if (fill > 0 && !failed) {
    errno = 0;
    if (writeHandle(handle, buffer, fill) != fill) fail();
  }
  fill = 0;
}

// ---- DOS file calls --------------------------------------------------------

int openFile(const char* name, const char* mode) {
  if (name == nullptr) return -1;
  char kind = mode != nullptr ? mode[0] : 'w';
  host::OpenMode openMode = kind == 'r'   ? host::OpenMode::Read
                            : kind == 'a' ? host::OpenMode::Append
                                          : host::OpenMode::Write;
  return host::openFile(name, openMode);
}

int seekToEnd(int handle) { return host::seekToEnd(handle); }

int writeHandle(int handle, const char* bytes, int count) {
  return host::writeHandle(handle, bytes, count);
}

void closeHandle(int handle) { host::closeHandle(handle); }

// ---- PipeWriter --------------------------------------------------------------

namespace {

// The innermost feed that runs now.
PipeWriter* runningFeed = nullptr;

}  // namespace

PipeWriter::PipeWriter(int writeHandle)
    : StdioWriter(host::streamOnPipe(writeHandle)), pipeHandle(writeHandle), outer(runningFeed) {
  if (stream == nullptr) host::closeHandle(writeHandle);
  // Standard output may point at the same pipe.
  tracked = true;
  runningFeed = this;
}

PipeWriter::~PipeWriter() {
  close();
  runningFeed = outer;
}

Writer& PipeWriter::write(const char* s) {
  if (broken || stream == nullptr || s == nullptr) return *this;
  outputGoesTo(stream, tracked);
  if (!host::writeText(stream, s)) noteFailure();
  return *this;
}

Writer& PipeWriter::put(char c) {
  if (broken || stream == nullptr) return *this;
  outputGoesTo(stream, tracked);
  if (!host::writeByte(stream, c)) noteFailure();
  return *this;
}

// Any failure of a pipe's write is its reader gone: what the reader did
// not take is lost to nobody.
void PipeWriter::noteFailure() { broken = true; }

int PipeWriter::handle() const { return stream != nullptr ? pipeHandle : -1; }

void PipeWriter::close() {
  if (stream == nullptr) return;
  forgetPending();
  FILE* file = stream;
  stream = nullptr;
  fclose(file);
}

bool PipeWriter::readerGone() {
  if (!broken && stream != nullptr && host::pipeReaderGone(pipeHandle)) broken = true;
  return broken;
}

bool PipeWriter::takeBrokenStandardOutput() {
  if (runningFeed == nullptr || errno != EPIPE) return false;
  runningFeed->broken = true;
  clearerr(stdout);
  return true;
}

OutputState outputState() {
  OutputState state;
  state.pendingStream = pendingStream;
  state.pendingWriter = pendingWriter;
  state.feed = runningFeed;
  return state;
}

void setOutputState(const OutputState& state) {
  pendingStream = state.pendingStream;
  pendingWriter = state.pendingWriter;
  runningFeed = state.feed;
}

bool pipeFeedEnded() {
  for (PipeWriter* feed = runningFeed; feed != nullptr;) {
    if (feed->readerGone()) return true;
    feed = feed->outerFeed();
  }
  return false;
}
