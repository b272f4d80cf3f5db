// DOS handles are the C library's descriptors, every one in binary mode.
// Every handle the shell opens for itself is kept from child programs;
// only 0, 1 and 2 (set with forceHandle) reach them.
// rand_s is declared only when this is defined before <stdlib.h>.
#define _CRT_RAND_S
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text_input.h"
#include "platform/win32/internal.h"
#include "platform/win32/security.h"

namespace host {

namespace {

// Lowest handle a duplicate may take, so a saved copy never lands on a
// standard handle.
const int FirstPrivateHandle = 3;

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return _O_RDONLY;
    case OpenMode::Write: return _O_WRONLY | _O_CREAT | _O_TRUNC;
    // Every write goes to the end, also after another handle made the
    // file longer.
    case OpenMode::Append: return _O_WRONLY | _O_CREAT | _O_APPEND;
  }
  return _O_RDONLY;
}

HANDLE systemHandle(int handle) { return reinterpret_cast<HANDLE>(_get_osfhandle(handle)); }

void setInherited(int handle, bool inherited) {
  HANDLE system = systemHandle(handle);
  if (system != INVALID_HANDLE_VALUE)
    SetHandleInformation(system, HANDLE_FLAG_INHERIT, inherited ? HANDLE_FLAG_INHERIT : 0);
}

}  // namespace

int openFile(const char* dosName, OpenMode mode) {
  std::wstring path;
  if (!detail::resolvePath(dosName, path) || path.empty()) {
    errno = ENOENT;
    return -1;
  }
  int handle = _wopen(path.c_str(), openFlags(mode) | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (handle >= 0 && mode == OpenMode::Append && seekToEnd(handle) != 0) {
    _close(handle);
    return -1;
  }
  return handle;
}

int closeHandle(int handle) {
  if (handle == 1 || handle == 2) detail::forgetOutputConsoles();
  return _close(handle) == 0 ? 0 : -1;
}

int writeHandle(int handle, const void* bytes, int count) {
  const char* next = static_cast<const char*>(bytes);
  int written = 0;
  while (written < count) {
    int n = _write(handle, next + written, static_cast<unsigned>(count - written));
    if (n <= 0) return written > 0 ? written : -1;
    written += n;
  }
  return written;
}

int seekToEnd(int handle) { return _lseeki64(handle, 0, SEEK_END) < 0 ? -1 : 0; }

int duplicateHandle(int handle) {
  // The C library takes the lowest free number: the free standard handles
  // below 3 are taken for the search and given back.
  std::vector<int> low;
  int copy = _dup(handle);
  while (copy >= 0 && copy < FirstPrivateHandle) {
    low.push_back(copy);
    copy = _dup(handle);
  }
  for (int taken : low) _close(taken);
  if (copy >= 0) setInherited(copy, false);
  return copy;
}

// The size the system is asked to give each pipe's buffer.
const DWORD PipeBuffer = 65536;

int makePipe(int& readHandle, int& writeHandle) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // No security attributes: neither end is inherited.
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, PipeBuffer)) {
    detail::setErrnoFromLastError();
    return -1;
  }
  readHandle = _open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  writeHandle = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (readHandle >= 0 && writeHandle >= 0) return 0;
  if (readHandle >= 0) _close(readHandle);
  else CloseHandle(readEnd);
  if (writeHandle >= 0) _close(writeHandle);
  else CloseHandle(writeEnd);
  return -1;
}

// An anonymous pipe cannot be asked; the write that fails tells.
bool pipeReaderGone(int) { return false; }

int forceHandle(int handle, int target) {
  if (target == 1 || target == 2) detail::forgetOutputConsoles();
  if (handle != target && _dup2(handle, target) < 0) return -1;
  setInherited(target, target < FirstPrivateHandle);
  return 0;
}

int isDevice(int handle) {
  HANDLE system = systemHandle(handle);
  return system != INVALID_HANDLE_VALUE && GetFileType(system) == FILE_TYPE_CHAR ? 1 : 0;
}

FILE* openStream(const char* dosName, const char* mode) {
  std::wstring path;
  if (mode == nullptr || !detail::resolvePath(dosName, path) || path.empty()) return nullptr;
  // Binary, as every handle of the shell, and kept from child programs.
  std::string flags(mode);
  if (flags.find('b') == std::string::npos) flags += 'b';
  flags += 'N';
  return _wfopen(path.c_str(), detail::widen(flags).c_str());
}

int streamHandle(FILE* stream) { return stream == nullptr ? -1 : _fileno(stream); }

FILE* streamOnHandle(int handle, const char* mode) {
  if (mode == nullptr) return nullptr;
  std::string flags(mode);
  if (flags.find('b') == std::string::npos) flags += 'b';
  return _fdopen(handle, flags.c_str());
}

namespace detail {

long readRawLine(FILE* stream, char*& line, size_t& capacity) {
  size_t count = 0;
  int c;
  while ((c = getc(stream)) != EOF) {
    if (count + 1 >= capacity) {
      size_t grown = capacity < 128 ? 128 : capacity * 2;
      char* bigger = static_cast<char*>(std::realloc(line, grown));
      if (bigger == nullptr) break;
      line = bigger;
      capacity = grown;
    }
    line[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (count == 0) return -1;
  line[count] = '\0';
  return static_cast<long>(count);
}

}  // namespace detail

uint32_t randomNumber() {
  unsigned int number = 0;
  rand_s(&number);
  return number;
}

int createExclusive(const char* dosName) {
  std::wstring path;
  if (!detail::resolvePath(dosName, path) || path.empty()) return -1;
  detail::OwnerOnly ownerOnly;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, ownerOnly.attributes(), CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    detail::setErrnoFromLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? 1 : -1;
  }
  CloseHandle(file);
  return 0;
}

}  // namespace host
