// Paths are the system's own: drive letters, "\" separators, a current
// directory per drive. DOS paths need no more than their "/" turned into
// "\", walking characters, so a trail byte equal to "/" or "\" stays.
#include <io.h>
#include <wchar.h>

#include <cerrno>

#include "platform/text.h"
#include "platform/win32/internal.h"

namespace host {

namespace {

bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

bool hasDrive(const char* path) { return isLetter(path[0]) && path[1] == ':'; }

bool equalsNoCase(const std::string& text, const char* word) {
  if (text.size() != std::char_traits<char>::length(word)) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

// The hidden variable "=C:" in which the system keeps the current
// directory of drive C while another drive is the current one.
std::wstring driveVariable(int letter) {
  return std::wstring(L"=") + static_cast<wchar_t>(upper(letter)) + L":";
}

std::wstring currentWide() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), &buffer[0]);
    if (length == 0) return std::wstring();
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.assign(length, L'\0');
  }
}

// The letter of a path that begins with one, else 0.
int driveOf(const std::wstring& path) {
  return path.size() >= 2 && path[1] == L':' && path[0] < 0x80 && isLetter(path[0]) ? upper(path[0]) : 0;
}

// The current drive keeps its directory when another drive is selected.
void rememberCurrentDirectory() {
  std::wstring current = currentWide();
  int letter = driveOf(current);
  if (letter != 0) SetEnvironmentVariableW(driveVariable(letter).c_str(), current.c_str());
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "\\?\C:\dir" names the directory "C:\dir" that can be current.
const char* withoutLongPrefix(const char* path) {
  return pathRootPrefix(path) == 4 && path[2] == '?' && hasDrive(path + 4) ? path + 4 : path;
}

bool isDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool namesOtherDrive(const char* dosPath) {
  if (dosPath == nullptr || !hasDrive(dosPath)) return false;
  wchar_t root[] = {static_cast<wchar_t>(upper(dosPath[0])), L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

int pathRootPrefix(const char* dosPath) {
  if (dosPath == nullptr || !isSeparator(dosPath[0]) || !isSeparator(dosPath[1])) return 0;
  if ((dosPath[2] == '?' || dosPath[2] == '.') && isSeparator(dosPath[3])) return 4;
  return dosPath[2] != '\0' && !isSeparator(dosPath[2]) ? 2 : 0;
}

bool isNetworkPath(const char* dosPath) {
  int prefix = pathRootPrefix(dosPath);
  if (prefix != 4) return prefix == 2;
  return dosPath[2] == '?' && upper(dosPath[4]) == 'U' && upper(dosPath[5]) == 'N' && upper(dosPath[6]) == 'C' &&
         isSeparator(dosPath[7]);
}

std::string toHostPath(const char* dosPath) {
  if (dosPath == nullptr) return std::string();
  std::string out(dosPath);
  for (size_t i = 0; i < out.size(); i += static_cast<size_t>(characterSize(&out[i])))
    if (out[i] == '/') out[i] = '\\';
  // NUL and CON name the devices wherever they stand.
  std::string directory, name;
  detail::splitDirectory(out, directory, name);
  if (equalsNoCase(name, "NUL")) return "NUL";
  if (equalsNoCase(name, "CON")) return "CON";
  return out;
}

std::string toDosPath(const char* hostPath) { return toHostPath(hostPath); }

char currentDriveLetter() {
  int letter = driveOf(currentWide());
  // A network path (\\server\share) has no drive.
  return letter != 0 ? static_cast<char>(letter) : '\\';
}

void selectDrive(int letter) {
  if (letter < 0x80 && isLetter(letter) && upper(letter) == currentDriveLetter()) return;
  if (letter >= 0x80 || !isLetter(letter)) return;
  rememberCurrentDirectory();
  // "D:" alone is the current directory of drive D; a drive that does not
  // exist changes nothing.
  wchar_t drive[] = {static_cast<wchar_t>(upper(letter)), L':', L'\0'};
  SetCurrentDirectoryW(drive);
}

int currentDirectory(std::string& dosOut) {
  std::wstring current = currentWide();
  dosOut = detail::narrow(current);
  return current.empty() ? -1 : 0;
}

// Windows Terminal's own sequence: the path as Windows writes it, quoted.
std::string directoryReport() {
  std::string path;
  if (currentDirectory(path) != 0) return std::string();
  return "\x1b]9;9;\"" + path + "\"\x07";
}

int changeDirectory(const char* dosPath) {
  std::wstring path;
  if (dosPath != nullptr && isNetworkPath(dosPath)) {
    errno = EACCES;
    return -1;
  }
  if (!detail::resolvePath(withoutLongPrefix(dosPath), path) || path.empty()) {
    errno = ENOENT;
    return -1;
  }
  // As DOS does, a directory on another drive becomes that drive's current
  // directory, and the current drive stays.
  int drive = driveOf(path);
  if (drive != 0 && drive != currentDriveLetter()) {
    std::wstring full = detail::fullPath(path);
    if (full.empty() || !isDirectory(full)) {
      errno = ENOENT;
      return -1;
    }
    SetEnvironmentVariableW(driveVariable(drive).c_str(), full.c_str());
    return 0;
  }
  if (!SetCurrentDirectoryW(path.c_str())) {
    detail::setErrnoFromLastError();
    return -1;
  }
  rememberCurrentDirectory();
  return 0;
}

int pathExists(const char* dosPath) {
  std::wstring path;
  if (!detail::resolvePath(dosPath, path)) return -1;
  return _waccess(path.c_str(), 0) == 0 ? 0 : -1;
}

int removeFile(const char* dosPath) {
  std::wstring path;
  if (!detail::resolvePath(dosPath, path)) return -1;
  return _wunlink(path.c_str()) == 0 ? 0 : -1;
}

int statPath(const char* dosPath, FileInfo& out) {
  std::wstring path;
  if (!detail::resolvePath(dosPath, path) || path.empty()) return -1;
  if (!detail::statFollowing(path, out)) return -1;
  out.name.clear();
  return 0;
}

namespace detail {

std::wstring fullPath(const std::wstring& path) {
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return std::wstring();
  std::wstring out(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, &out[0], nullptr);
  out.resize(length);
  return out;
}

bool resolvePath(const char* dosPath, std::wstring& out) {
  if (dosPath == nullptr) return false;
  out = widen(toHostPath(dosPath));
  return true;
}

void splitDirectory(const std::string& path, std::string& directory, std::string& name) {
  size_t cut = hasDrive(path.c_str()) ? 2 : 0;
  for (size_t i = cut; i < path.size(); i += static_cast<size_t>(characterSize(&path[i])))
    if (path[i] == '\\' || path[i] == '/') cut = i + 1;
  directory = path.substr(0, cut);
  name = path.substr(cut);
}

time_t unixTime(const FILETIME& time) {
  return static_cast<time_t>(unixNanoseconds(time) / 1000000000);
}

int64_t unixNanoseconds(const FILETIME& time) {
  // 100 ns steps from 1601 to 1970.
  const int64_t EpochDifference = 116444736000000000LL;
  int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return (ticks - EpochDifference) * 100;
}

int dosAttributes(DWORD attributes) {
  return static_cast<int>(attributes & (AttrReadOnly | AttrHidden | AttrSystem | AttrDirectory | AttrArchive));
}

bool statFollowing(const std::wstring& path, FileInfo& out) {
  // Opening follows a link to what it points to; no access is asked, so
  // a file another program holds open still answers.
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION status;
  if (file != INVALID_HANDLE_VALUE) {
    bool read = GetFileInformationByHandle(file, &status) != 0;
    CloseHandle(file);
    if (read) {
      out.attributes = dosAttributes(status.dwFileAttributes);
      out.size = status.nFileSizeLow;
      out.modified = unixTime(status.ftLastWriteTime);
      out.executable = false;
      out.device = status.dwVolumeSerialNumber;
      out.inode = (static_cast<uint64_t>(status.nFileIndexHigh) << 32) | status.nFileIndexLow;
      return true;
    }
  }
  // A dangling link, or an entry that cannot be opened: what the
  // directory says of it.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  out.attributes = dosAttributes(data.dwFileAttributes);
  out.size = data.nFileSizeLow;
  out.modified = unixTime(data.ftLastWriteTime);
  out.executable = false;
  out.device = 0;
  out.inode = 0;
  return true;
}

}  // namespace detail
}  // namespace host
