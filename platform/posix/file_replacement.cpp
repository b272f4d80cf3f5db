// Files written whole and renamed into place, so that a crash, a kill or a
// full disk during the write leaves the old file as it was; and a lock that
// lets several processes take turns at it.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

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

// The path a replacement is renamed to: a symbolic link's target, so the
// link stays a link.
std::string replacedPath(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* target = realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved(target);
  free(target);
  return resolved;
}

// Opens the file for its lock, creating it when missing.
int openForLock(const std::string& path, bool& created) {
  created = false;
  int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle >= 0 || errno != ENOENT) return handle;
  handle = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (handle < 0) return -1;
  created = true;
  fchmod(handle, 0600);
  return handle;
}

void syncDirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int handle = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    while ((locked = flock(handle, LOCK_EX)) != 0 && errno == EINTR) {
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
  std::string temp = target + ".XXXXXX";
  int handle = mkostemp(&temp[0], O_CLOEXEC);
  if (handle < 0) return -1;
  struct stat old;
  mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
  if (fchmod(handle, mode) != 0) {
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

}  // namespace host
