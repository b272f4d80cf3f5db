// Drive C: is the host root; DOS paths are turned into host paths here.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_url.h"
#include "platform/text.h"
#include "platform/posix/internal.h"

namespace host {

namespace {

bool hasDrive(const char* path) {
  return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':';
}

bool equalsNoCase(const std::string& text, const char* word) {
  if (text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Only the text is folded, and only ASCII letters, so the word must be given in upper case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// NUL and CON name the devices wherever they stand.
const char* deviceFor(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  // Only the whole last component counts: "/tmp/nul" is the null device, while "nul.txt" is an
  // ordinary file.
  std::string last = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  if (equalsNoCase(last, "NUL")) return "/dev/null";
  if (equalsNoCase(last, "CON")) return "/dev/tty";
  return nullptr;
}

}  // namespace

bool namesOtherDrive(const char* dosPath) {
  return dosPath != nullptr && hasDrive(dosPath) && dosPath[0] != 'C' && dosPath[0] != 'c';
}

int pathRootPrefix(const char*) { return 0; }

bool isNetworkPath(const char*) { return false; }

std::string toHostPath(const char* dosPath) {
  if (dosPath == nullptr) return std::string();
  const char* rest = dosPath;
  // Only drive C: is dropped, so "C:\a" becomes "/a" and "C:a" the relative "a". Another drive's
  // letter stays in the text, which is why resolvePath refuses such paths beforehand.
  if (hasDrive(dosPath) && !namesOtherDrive(dosPath)) rest += 2;
  // "C:" alone is the current directory of the drive.
  if (*rest == '\0') return *dosPath == '\0' ? std::string() : std::string(".");
  std::string out(rest);
  detail::toHostSeparators(out);
  if (const char* device = deviceFor(out)) return device;
  return out;
}

std::string toDosPath(const char* hostPath) {
  std::string out = "C:";
  if (hostPath == nullptr) return out;
  out += hostPath;
  // The inverse of toHostPath, walking characters as it does.
  for (size_t i = 0; i < out.size(); i += static_cast<size_t>(characterSize(&out[i])))
    if (out[i] == '/') out[i] = '\\';
  return out;
}

char currentDriveLetter() { return 'C'; }

void selectDrive(int) {}

namespace {

// The current directory as the host names it; false when it cannot be read.
bool hostCurrentDirectory(std::string& path) {
  std::string buffer(256, '\0');
  while (getcwd(&buffer[0], buffer.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.c_str();
  return true;
}

// A "\" is a separator in DOS form, and unquoting drops a double quote:
// either makes the DOS form of the name another name.
bool dosFormCarries(const std::string& path) {
  for (const char* p = path.c_str(); *p != '\0'; p += characterSize(p))
    if (characterSize(p) == 1 && (*p == '\\' || *p == '"')) return false;
  return true;
}

}  // namespace

int currentDirectory(std::string& dosOut) {
  dosOut.clear();
  std::string path;
  if (!hostCurrentDirectory(path) || !dosFormCarries(path)) return -1;
  dosOut = toDosPath(path.c_str());
  return 0;
}

std::string directoryReport() {
  std::string path;
  if (!hostCurrentDirectory(path)) return std::string();
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  return "\x1b]7;" + fileUrl(name, path) + "\x07";
}

int changeDirectory(const char* dosPath) {
  std::string path;
  if (!detail::resolvePath(dosPath, path) || chdir(path.c_str()) != 0) return -1;
  // Reached only after chdir succeeded, so a failed change leaves what program starts keep
  // untouched.
  detail::directoryChanged();
  return 0;
}

int pathExists(const char* dosPath) {
  std::string path;
  if (!detail::resolvePath(dosPath, path)) return -1;
  // access follows links, so a dangling link counts as missing here, although statPath still
  // reports it.
  return access(path.c_str(), F_OK) == 0 ? 0 : -1;
}

int removeFile(const char* dosPath) {
  std::string path;
  if (!detail::resolvePath(dosPath, path)) return -1;
  int result = unlink(path.c_str()) == 0 ? 0 : -1;
  // A kept temporary file someone else removed is gone all the same.
  if (result == 0 || errno == ENOENT) {
    int failure = errno;
    detail::forgetTemporaryFile(path);
    errno = failure;
  }
  return result;
}

int statPath(const char* dosPath, FileInfo& out) {
  std::string path;
  struct stat st;
  if (!detail::resolvePath(dosPath, path) || !detail::statFollowing(path, st)) return -1;
  size_t slash = path.rfind('/');
  detail::fillInfo(slash == std::string::npos ? path : path.substr(slash + 1), st, out);
  // The last component was needed only to work out the attributes, such as hidden for ".x"; the
  // caller gets no name.
  out.name.clear();
  return 0;
}

bool startsAsProgram(const char* dosPath) {
  FileInfo info;
  // executable is set for regular files alone.
  return statPath(dosPath, info) == 0 && info.executable;
}

namespace detail {

namespace {

// The effective group and the supplementary groups, read once.
bool inUserGroups(gid_t group) {
  static const std::vector<gid_t> groups = [] {
    std::vector<gid_t> list(1, getegid());
    int count = getgroups(0, nullptr);
    if (count > 0) {
      std::vector<gid_t> more(static_cast<size_t>(count));
      count = getgroups(count, more.data());
      // The second call's count decides how much is copied, as it may differ from the first; on
      // failure only the effective group remains.
      if (count > 0) list.insert(list.end(), more.begin(), more.begin() + count);
    }
    return list;
  }();
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The execute bit that applies to the effective user: the owner's, the
// group's when one of the user's groups owns the file, else the others'.
// The superuser may run a file that has any execute bit.
bool executableFor(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  static const uid_t user = geteuid();
  if (user == 0) return (st.st_mode & 0111) != 0;
  // The first class that matches decides alone: with mode 0655 the owner may not run the file,
  // though group and others may.
  if (st.st_uid == user) return (st.st_mode & S_IXUSR) != 0;
  if (inUserGroups(st.st_gid)) return (st.st_mode & S_IXGRP) != 0;
  return (st.st_mode & S_IXOTH) != 0;
}

}  // namespace

void toHostSeparators(std::string& path) {
  for (size_t i = 0; i < path.size(); i += static_cast<size_t>(characterSize(&path[i])))
    if (path[i] == '\\') path[i] = '/';
}

size_t lastSeparator(const std::string& path) {
  // Walks forward from the start, since a byte seen from the end could be the second half of a
  // double-byte character. "C:\a\b" gives 4.
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); i += static_cast<size_t>(characterSize(&path[i])))
    if (path[i] == '\\' || path[i] == '/') last = i;
  return last;
}

bool resolvePath(const char* dosPath, std::string& hostOut) {
  if (dosPath == nullptr || namesOtherDrive(dosPath)) return false;
  hostOut = toHostPath(dosPath);
  return true;
}

// The link itself first: a name that is not there (the common answer along
// PATH, asked at every key that changes the command word) or is no link is
// answered by one call.
bool statFollowing(const std::string& hostPath, struct stat& st) {
  if (lstat(hostPath.c_str(), &st) != 0) return false;
  struct stat target;
  if (S_ISLNK(st.st_mode) && stat(hostPath.c_str(), &target) == 0) st = target;
  return true;
}

int attributesOf(const std::string& name, const struct stat& st) {
  int attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= AttrDirectory;
  if (S_ISREG(st.st_mode)) attributes |= AttrArchive;
  // Read-only means that nobody has a write bit: 0444 is, 0644 is not, whoever asks.
  if ((st.st_mode & 0222) == 0) attributes |= AttrReadOnly;
  // The size test keeps "." from counting as hidden, and ".." is excluded by name.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= AttrHidden;
  return attributes;
}

void fillInfo(const std::string& name, const struct stat& st, FileInfo& out) {
  out.name = name;
  out.executable = executableFor(st);
  out.attributes = attributesOf(name, st);
  out.size = static_cast<uint32_t>(st.st_size);
  out.modified = st.st_mtime;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
}

}  // namespace detail
}  // namespace host
