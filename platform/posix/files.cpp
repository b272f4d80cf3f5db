// DOS handles are file descriptors. Every descriptor the shell opens for
// itself is close-on-exec; only 0, 1 and 2 (set with forceHandle) reach a
// child program.
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/internal.h"
#include "platform/text_input.h"

namespace host {

namespace {

// Lowest descriptor a duplicate may take, so a saved copy never lands on a
// standard handle.
const int FirstPrivateHandle = 3;

// What a pipe between stages holds before its writer waits: larger than
// the host's default, so that two programs that stream through it switch
// less often. A host that refuses the size keeps its default.
const int PipeBuffer = 256 * 1024;

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Write: return O_WRONLY | O_CREAT | O_TRUNC;
    // Every write goes to the end, also after another handle (a program's
    // own ">>" on the same file, say) made the file longer.
    case OpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

// The open flags of a stream mode ("r", "w", "a", each with "+").
int streamFlags(const char* mode) {
  bool both = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w': return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
  }
  return both ? O_RDWR : O_RDONLY;
}

void closeOnExec(int handle) { fcntl(handle, F_SETFD, FD_CLOEXEC); }

// True when the opened file is still the kept temporary file `made`: the
// same file, regular, with no second name, and the user's.
bool isKeptFile(int handle, const detail::FileIdentity& made) {
  struct stat st;
  return fstat(handle, &st) == 0 && st.st_dev == made.device && st.st_ino == made.inode &&
         S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid();
}

// A kept temporary file is opened again by its name, which in a directory
// other users may write can meanwhile name a link to another file or
// another file altogether. So the name is opened without following a link,
// creating or truncating, and without waiting (a FIFO put in its place),
// and the file is used, and only then truncated, when it is still the one
// made; otherwise the open fails.
int openKeptFile(const std::string& path, int flags, const detail::FileIdentity& made) {
  int tried = (flags & ~(O_CREAT | O_TRUNC)) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int handle = open(path.c_str(), tried);
  if (handle < 0) return -1;
  bool same = isKeptFile(handle, made);
  if (same && (flags & O_TRUNC) != 0) same = ftruncate(handle, 0) == 0;
  if (same) same = fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK) == 0;
  if (!same) {
    close(handle);
    errno = EPERM;
    return -1;
  }
  return handle;
}

// The open of a name; a kept temporary file is checked as above.
int openPath(const std::string& path, int flags) {
  detail::FileIdentity made;
  if (detail::findTemporaryFile(path, made)) return openKeptFile(path, flags, made);
  return open(path.c_str(), flags | O_CLOEXEC, 0666);
}

}  // namespace

int openFile(const char* dosName, OpenMode mode) {
  std::string path;
  if (!detail::resolvePath(dosName, path)) return -1;
  int handle = openPath(path, openFlags(mode));
  if (handle >= 0 && mode == OpenMode::Append && seekToEnd(handle) != 0) {
    close(handle);
    return -1;
  }
  return handle;
}

int closeHandle(int handle) { return close(handle) == 0 ? 0 : -1; }

int writeHandle(int handle, const void* bytes, int count) {
  const char* next = static_cast<const char*>(bytes);
  int written = 0;
  while (written < count) {
    ssize_t n = write(handle, next + written, static_cast<size_t>(count - written));
    // An end signal stops a write that waits for a reader.
    if (n < 0 && errno == EINTR && !endRequested()) continue;
    if (n <= 0) return written > 0 ? written : -1;
    written += static_cast<int>(n);
  }
  return written;
}

int seekToEnd(int handle) { return lseek(handle, 0, SEEK_END) < 0 ? -1 : 0; }

int duplicateHandle(int handle) { return fcntl(handle, F_DUPFD_CLOEXEC, FirstPrivateHandle); }

int makePipe(int& readHandle, int& writeHandle) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  fcntl(ends[1], F_SETPIPE_SZ, PipeBuffer);
  readHandle = ends[0];
  writeHandle = ends[1];
  return 0;
}

// A pipe without readers polls as an error at its write end.
bool pipeReaderGone(int handle) {
  struct pollfd look = {handle, POLLOUT, 0};
  return poll(&look, 1, 0) == 1 && (look.revents & POLLERR) != 0;
}

int forceHandle(int handle, int target) {
  if (dup2(handle, target) < 0) return -1;
  // dup2 onto itself keeps the flags; the target must reach children.
  if (handle == target) fcntl(target, F_SETFD, 0);
  return 0;
}

int isDevice(int handle) {
  struct stat st;
  return fstat(handle, &st) == 0 && S_ISCHR(st.st_mode) ? 1 : 0;
}

FILE* openStream(const char* dosName, const char* mode) {
  std::string path;
  if (mode == nullptr || !detail::resolvePath(dosName, path)) return nullptr;
  detail::FileIdentity made;
  if (!detail::findTemporaryFile(path, made)) {
    FILE* stream = fopen(path.c_str(), mode);
    if (stream != nullptr) closeOnExec(fileno(stream));
    return stream;
  }
  int handle = openKeptFile(path, streamFlags(mode), made);
  FILE* stream = handle >= 0 ? fdopen(handle, mode) : nullptr;
  if (stream == nullptr && handle >= 0) close(handle);
  return stream;
}

int streamHandle(FILE* stream) { return stream == nullptr ? -1 : fileno(stream); }

FILE* streamOnHandle(int handle, const char* mode) { return fdopen(handle, mode); }

namespace detail {

long readRawLine(FILE* stream, char*& line, size_t& capacity) {
  ssize_t read = getdelim(&line, &capacity, '\n', stream);
  return read < 0 ? -1 : static_cast<long>(read);
}

}  // namespace detail

uint32_t randomNumber() {
  uint32_t number = 0;
  while (getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number) && errno == EINTR) {
  }
  return number;
}

int createExclusive(const char* dosName) {
  std::string path;
  if (!detail::resolvePath(dosName, path)) return -1;
  int handle = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (handle < 0) return errno == EEXIST ? 1 : -1;
  // The umask may have cleared owner bits too; the mode must be 0600.
  struct stat st;
  int result = fchmod(handle, 0600) == 0 && fstat(handle, &st) == 0 ? 0 : -1;
  close(handle);
  // A file that is not kept could not be opened safely again.
  if (result == 0 && !detail::keepTemporaryFile(path, {st.st_dev, st.st_ino})) {
    errno = EMFILE;
    result = -1;
  }
  if (result != 0) unlink(path.c_str());
  return result;
}

namespace detail {

namespace {

// The kept files' absolute host paths and what they are; a handler reads
// the paths, so a slot's path is set only to a complete copy, after its
// identity, and emptied before it is freed. Past the last slot no file is
// made (a shell makes a few at a time).
const int TemporarySlots = 256;
struct TemporarySlot {
  char* volatile path = nullptr;
  FileIdentity made;
};
TemporarySlot temporarySlots[TemporarySlots];

std::string absoluteHostPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) return path;
  std::string absolute = std::string(here) + "/" + path;
  free(here);
  return absolute;
}

// The slot kept for the path, or null. The path is made absolute only
// when some file is kept.
TemporarySlot* slotOf(const std::string& hostPath) {
  std::string absolute;
  for (TemporarySlot& slot : temporarySlots) {
    char* kept = slot.path;
    if (kept == nullptr) continue;
    if (absolute.empty()) absolute = absoluteHostPath(hostPath);
    if (absolute == kept) return &slot;
  }
  return nullptr;
}

}  // namespace

// A slot kept for the same name (its file went without removeFile) takes
// the new file.
bool keepTemporaryFile(const std::string& hostPath, const FileIdentity& made) {
  TemporarySlot* same = slotOf(hostPath);
  if (same != nullptr) {
    same->made = made;
    return true;
  }
  for (TemporarySlot& slot : temporarySlots) {
    if (slot.path != nullptr) continue;
    char* path = strdup(absoluteHostPath(hostPath).c_str());
    if (path == nullptr) return false;
    slot.made = made;
    slot.path = path;
    return true;
  }
  return false;
}

bool findTemporaryFile(const std::string& hostPath, FileIdentity& made) {
  TemporarySlot* slot = slotOf(hostPath);
  if (slot != nullptr) made = slot->made;
  return slot != nullptr;
}

void forgetTemporaryFile(const std::string& hostPath) {
  TemporarySlot* slot = slotOf(hostPath);
  if (slot == nullptr) return;
  char* kept = slot->path;
  slot->path = nullptr;
  free(kept);
}

void removeTemporaryFiles() {
  for (TemporarySlot& slot : temporarySlots) {
    char* kept = slot.path;
    if (kept != nullptr) unlink(kept);
  }
}

}  // namespace detail

}  // namespace host
