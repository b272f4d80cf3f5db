// Files written whole and renamed into place, so that a crash, a kill or a
// full disk during the write leaves the old file as it was; and a lock that
// lets several processes take turns at it.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "platform/win32/internal.h"
#include "platform/win32/security.h"

namespace host {

namespace {

// Tries before lockFile gives up on a file that keeps being replaced.
const int LockAttempts = 100;
// The lock is a byte far beyond any file's end: the system's locks keep
// other handles from the bytes they cover, and the file must stay
// readable, by this process as well.
const DWORD LockOffsetHigh = 0x7FFFFFFF;

const DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& status) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = status.dwVolumeSerialNumber;
  stamp.inode = (static_cast<uint64_t>(status.nFileIndexHigh) << 32) | status.nFileIndexLow;
  stamp.size = (static_cast<uint64_t>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
  stamp.modifiedNs = detail::unixNanoseconds(status.ftLastWriteTime);
  return stamp;
}

FileStamp stampOfSystemHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION status;
  return GetFileInformationByHandle(file, &status) ? stampOf(status) : FileStamp();
}

FileStamp stampOfWidePath(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileStamp();
  FileStamp stamp = stampOfSystemHandle(file);
  CloseHandle(file);
  return stamp;
}

bool sameFile(const FileStamp& a, const FileStamp& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// Opens the file for its lock, creating it (for its owner only) when
// missing.
HANDLE openForLock(const std::wstring& path, bool& created) {
  created = false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return file;
  detail::OwnerOnly ownerOnly;
  file = CreateFileW(path.c_str(), GENERIC_READ, ShareAll, ownerOnly.attributes(), CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  created = file != INVALID_HANDLE_VALUE;
  return file;
}

bool lockWholly(HANDLE file) {
  OVERLAPPED at{};
  at.OffsetHigh = LockOffsetHigh;
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
}

// A name beside `target` that no file has: target.XXXXXX.
HANDLE createBeside(const std::wstring& target, SECURITY_ATTRIBUTES* security, std::wstring& temp) {
  static const wchar_t Letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER seed;
  QueryPerformanceCounter(&seed);
  unsigned long long state = static_cast<unsigned long long>(seed.QuadPart) ^ GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + L".";
    for (int i = 0; i < 6; ++i) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      temp += Letters[(state >> 33) % 62];
    }
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, security, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

FileStamp stampOfPath(const char* dosName) {
  std::wstring path;
  if (!detail::resolvePath(dosName, path) || path.empty()) return FileStamp();
  return stampOfWidePath(path);
}

FileStamp stampOfHandle(int handle) {
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
  return file == INVALID_HANDLE_VALUE ? FileStamp() : stampOfSystemHandle(file);
}

int lockFile(const char* dosName, bool& created) {
  std::wstring path;
  created = false;
  if (!detail::resolvePath(dosName, path) || path.empty()) return -1;
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    bool made = false;
    HANDLE file = openForLock(path, made);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;  // created by another process meanwhile
      detail::setErrnoFromLastError();
      return -1;
    }
    bool locked = lockWholly(file);
    if (locked && sameFile(stampOfSystemHandle(file), stampOfWidePath(path))) {
      int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_NOINHERIT);
      if (handle >= 0) {
        created = made;
        return handle;
      }
    }
    detail::setErrnoFromLastError();
    CloseHandle(file);
    if (!locked) return -1;
    // The file was replaced while we waited: lock the new one.
  }
  return -1;
}

void unlockFile(int handle) {
  if (handle >= 0) _close(handle);  // closing drops the lock
}

int createReplacement(const char* dosName, std::string& tempDosName) {
  std::wstring path;
  if (!detail::resolvePath(dosName, path) || path.empty()) return -1;
  // A new file is for its owner only; one that replaces a file gets that
  // file's security when it is committed.
  detail::OwnerOnly ownerOnly;
  bool replaces = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  std::wstring temp;
  HANDLE file = createBeside(path, replaces ? nullptr : ownerOnly.attributes(), temp);
  if (file == INVALID_HANDLE_VALUE) {
    detail::setErrnoFromLastError();
    return -1;
  }
  int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (handle < 0) {
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    return -1;
  }
  tempDosName = detail::narrow(temp);
  return handle;
}

int commitReplacement(const std::string& tempDosName, const char* dosName) {
  std::wstring temp, path;
  if (!detail::resolvePath(tempDosName.c_str(), temp)) return -1;
  if (!detail::resolvePath(dosName, path) || path.empty()) {
    DeleteFileW(temp.c_str());
    return -1;
  }
  // The replacement's bytes reach the disk before its name does.
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // ReplaceFileW keeps the replaced file's security and attributes; a file
  // that is not there yet is simply named. A directory is never replaced.
  // ReplaceFileW needs whole paths.
  temp = detail::fullPath(temp);
  path = detail::fullPath(path);
  DWORD attributes = GetFileAttributesW(path.c_str());
  bool replaced = false;
  if (!flushed || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
    SetLastError(flushed ? ERROR_ACCESS_DENIED : GetLastError());
  else if (attributes != INVALID_FILE_ATTRIBUTES)
    replaced = ReplaceFileW(path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                            nullptr) != 0;
  else
    replaced = MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  if (!replaced) {
    detail::setErrnoFromLastError();
    int failure = errno;
    DeleteFileW(temp.c_str());
    errno = failure;
    return -1;
  }
  return 0;
}

namespace {

// The last part of a path is NUL, in any letter case.
bool namesNul(const char* dosName) {
  const char* last = dosName;
  for (const char* p = dosName; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
  return _stricmp(last, "nul") == 0;
}

}  // namespace

// Files here have no owner the shell tells apart: what matters is whether
// the path holds a file, a folder or the null device.
HistoryPlace examineHistoryPath(const char* dosName, std::string& targetDos) {
  targetDos = dosName;
  if (namesNul(dosName)) return HistoryPlace::NullDevice;
  std::wstring path;
  if (!detail::resolvePath(dosName, path) || path.empty()) return HistoryPlace::Missing;
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return HistoryPlace::Missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? HistoryPlace::Directory : HistoryPlace::OwnFile;
}

FILE* openOwnFile(const char* dosName) { return openStream(dosName, "r"); }

}  // namespace host
