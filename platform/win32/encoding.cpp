// The shell's bytes and the system's UTF-16, through the code page the
// console (or, without one, the system) uses.
#include <cerrno>
#include <cstring>

#include "platform/win32/internal.h"

namespace host {
namespace detail {

namespace {

// Converts text both ways between bytes and UTF-16, and turns system error codes into errno
// values. One code page variable, the ANSI page until a setter changes it, steers both widen and
// narrow, so text widened under one page and narrowed under another can come back as different
// bytes. Both conversions call the system twice, first for the size and then to fill a string of
// that size.
unsigned codePage = CP_ACP;

}  // namespace

unsigned textCodePage() { return codePage; }

void setTextCodePage(unsigned page) { codePage = page; }

void useTextCodePage(unsigned page) {
  setTextCodePage(page);
  setTextEncoding(encodingOfCodePage(page));
}

// UTF-8 is tested first because its characters take up to four bytes, so the size test would send
// it to ShiftJis. A page that GetCPInfo rejects also ends as ShiftJis.
TextEncoding encodingOfCodePage(unsigned page) {
  if (page == CP_UTF8) return TextEncoding::Utf8;
  CPINFO info;
  if (GetCPInfo(page, &info) && info.MaxCharSize == 1) return TextEncoding::SingleByte;
  return TextEncoding::ShiftJis;
}

std::wstring widen(const char* text) {
  return text != nullptr ? widen(text, static_cast<int>(std::strlen(text))) : std::wstring();
}

std::wstring widen(const char* text, int length) {
  if (length <= 0) return std::wstring();
  // With an explicit length no terminator is counted: the two UTF-8 bytes C3 A9 give size 1.
  int size = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, text, length, &out[0], size);
  return out;
}

std::string narrow(const wchar_t* text, size_t length) {
  if (length == 0) return std::string();
  int wide = static_cast<int>(length);
  int size = WideCharToMultiByte(codePage, 0, text, wide, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text, wide, &out[0], size, nullptr, nullptr);
  return out;
}

// Call it straight after the failing call, since another system call may overwrite the last error.
// Unlisted codes become EINVAL.
void setErrnoFromLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: case ERROR_INVALID_DRIVE: case ERROR_BAD_PATHNAME:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_DIRECTORY: errno = ENOTDIR; break;
    case ERROR_DIR_NOT_EMPTY: errno = ENOTEMPTY; break;
    case ERROR_NOT_ENOUGH_MEMORY: case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    case ERROR_INVALID_HANDLE: errno = EBADF; break;
    default: errno = EINVAL; break;
  }
}

}  // namespace detail
}  // namespace host
