// Files written whole and renamed into place, so that a crash, a kill or a
// full disk during the write leaves the old file as it was; a lock that
// lets several processes take turns at it; and the look at a path that
// tells whether the file there is the user's own to read and replace.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cerrno>

#include "platform/posix/internal.h"

namespace host {

namespace {

// Tries before lockFile gives up on a file that keeps being replaced.
const int LockAttempts = 100;

FileStamp stampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Links followed before a path counts as a loop.
const int LinkLimit = 40;

// A link or a file of the user's own, or root's (the system's links).
bool trustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }

std::string directoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The text of a link, made a path from where the link is; empty when it
// cannot be read.
std::string linkTarget(const std::string& link) {
  std::string target(PATH_MAX, '\0');
  ssize_t length = readlink(link.c_str(), &target[0], target.size());
  if (length <= 0 || static_cast<size_t>(length) >= target.size()) return "";
  target.resize(static_cast<size_t>(length));
  return target[0] == '/' ? target : directoryOf(link) + "/" + target;
}

// Follows the links at `path` that belong to the user or to root: `path`
// ends at what they lead to, `st` holds its own status and `exists` says
// whether anything is there. False when a link on the way is another
// user's (`path` stays at it): whatever it leads to is not followed.
bool followOwnLinks(std::string& path, struct stat& st, bool& exists) {
  for (int step = 0; step < LinkLimit; ++step) {
    exists = lstat(path.c_str(), &st) == 0;
    if (!exists || !S_ISLNK(st.st_mode)) return true;
    if (!trustedOwner(st.st_uid)) return false;
    std::string target = linkTarget(path);
    if (target.empty()) return true;
    path = target;
  }
  return true;  // a loop: the link itself is what stands there
}

// The path a replacement is renamed to: where the user's own links lead,
// so such a link stays a link. Another user's link is replaced itself,
// never followed.
std::string replacedPath(const std::string& path) {
  std::string resolved = path;
  struct stat st;
  bool exists = false;
  return followOwnLinks(resolved, st, exists) ? resolved : path;
}

bool isNullDevice(const struct stat& st) {
  struct stat null;
  return S_ISCHR(st.st_mode) && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

// Opens the file for its lock, creating it when missing.
// Nothing but a regular file is opened, and nothing in a way that blocks
// (a FIFO would wait for a writer).
int openForLock(const std::string& path, bool& created) {
  created = false;
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int handle = open(path.c_str(), flags);
  struct stat st;
  if (handle >= 0 && (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(handle);
    errno = EINVAL;
    return -1;
  }
  if (handle >= 0 || errno != ENOENT) return handle;
  handle = open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
  if (handle < 0) return -1;
  created = true;
  fchmod(handle, 0600);
  return handle;
}

void syncDirectoryOf(const std::string& path) {
  int handle = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  fsync(handle);
  close(handle);
}

}  // namespace

FileStamp stampOfPath(const char* dosName) {
  std::string path;
  struct stat st;
  if (!detail::resolvePath(dosName, path) || stat(path.c_str(), &st) != 0) return FileStamp();
  return stampOf(st);
}

FileStamp stampOfHandle(int handle) {
  struct stat st;
  return fstat(handle, &st) == 0 ? stampOf(st) : FileStamp();
}

int lockFile(const char* dosName, bool& created) {
  std::string path;
  created = false;
  if (!detail::resolvePath(dosName, path)) return -1;
  for (int attempt = 0; attempt < LockAttempts; ++attempt) {
    bool made = false;
    int handle = openForLock(path, made);
    if (handle < 0) {
      if (errno == EEXIST) continue;  // created by another process meanwhile
      return -1;
    }
    int locked;
    // An end signal stops the wait for another shell's save.
    while ((locked = flock(handle, LOCK_EX)) != 0 && errno == EINTR && !endRequested()) {
    }
    struct stat held, named;
    if (locked == 0 && fstat(handle, &held) == 0 && stat(path.c_str(), &named) == 0 &&
        sameFile(held, named)) {
      created = made;
      return handle;
    }
    int failure = errno;
    close(handle);
    if (locked != 0) {
      errno = failure;
      return -1;
    }
    // The file was replaced while we waited: lock the new one.
  }
  return -1;
}

void unlockFile(int handle) {
  if (handle >= 0) close(handle);  // closing drops the lock
}

int createReplacement(const char* dosName, std::string& tempDosName) {
  std::string path;
  if (!detail::resolvePath(dosName, path)) return -1;
  std::string target = replacedPath(path);
  // A file the user may not write is left as it is: the rename would
  // replace it all the same.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) return -1;
  std::string temp = target + ".XXXXXX";
  int handle = mkostemp(&temp[0], O_CLOEXEC);
  if (handle < 0) return -1;
  if (fchmod(handle, 0600) != 0) {
    int failure = errno;
    close(handle);
    unlink(temp.c_str());
    errno = failure;
    return -1;
  }
  tempDosName = toDosPath(temp.c_str());
  return handle;
}

int commitReplacement(const std::string& tempDosName, const char* dosName) {
  std::string temp, path;
  if (!detail::resolvePath(tempDosName.c_str(), temp)) return -1;
  if (!detail::resolvePath(dosName, path)) {
    unlink(temp.c_str());
    return -1;
  }
  std::string target = replacedPath(path);
  int handle = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  int result = handle >= 0 && fsync(handle) == 0 ? 0 : -1;
  if (handle >= 0) close(handle);
  if (result == 0) result = rename(temp.c_str(), target.c_str()) == 0 ? 0 : -1;
  int failure = errno;
  if (result != 0) {
    unlink(temp.c_str());
    errno = failure;
    return -1;
  }
  syncDirectoryOf(target);
  return 0;
}

HistoryPlace examineHistoryPath(const char* dosName, std::string& targetDos) {
  std::string path;
  if (!detail::resolvePath(dosName, path)) return HistoryPlace::Missing;
  struct stat st;
  bool exists = false;
  bool own = followOwnLinks(path, st, exists);
  targetDos = toDosPath(path.c_str());
  if (!own) return HistoryPlace::OthersLink;
  if (!exists) return HistoryPlace::Missing;
  if (S_ISDIR(st.st_mode)) return HistoryPlace::Directory;
  if (isNullDevice(st)) return HistoryPlace::NullDevice;
  if (!S_ISREG(st.st_mode)) return HistoryPlace::NotAFile;
  return st.st_uid == geteuid() ? HistoryPlace::OwnFile : HistoryPlace::OthersFile;
}

FILE* openOwnFile(const char* dosName) {
  std::string path;
  if (!detail::resolvePath(dosName, path)) return nullptr;
  int handle = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) return nullptr;
  struct stat st;
  bool own = fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
  // A regular file never blocks; reads go on as usual.
  FILE* stream = own && fcntl(handle, F_SETFL, 0) == 0 ? fdopen(handle, "r") : nullptr;
  if (stream == nullptr) {
    int failure = own ? errno : EPERM;
    close(handle);
    errno = failure;
  }
  return stream;
}

}  // namespace host
