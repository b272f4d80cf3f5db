// What the shell needs of its host before anything else runs.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <string>

#include "platform/text.h"
#include "platform/posix/internal.h"

namespace host {

namespace {

// A standard handle that was closed when the shell started gets the null
// device; otherwise the first file the shell opens would take its number
// and become that standard stream.
void openClosedStandardHandles() {
  for (int handle = 0; handle <= 2; ++handle) {
    if (fcntl(handle, F_GETFD) != -1 || errno != EBADF) continue;
    int null = open("/dev/null", handle == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != handle) {
      dup2(null, handle);
      close(null);
    }
  }
}

// The directory part of a host path ("/" for a file in the root).
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

bool startupScriptInCurrentDirectory() { return false; }

std::string programDirectory(const char* argv0) {
  std::string path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
  if (length > 0 && static_cast<size_t>(length) < path.size()) {
    path.resize(static_cast<size_t>(length));
  } else if (argv0 != nullptr && argv0[0] == '/') {
    char* real = realpath(argv0, nullptr);
    if (real == nullptr) return std::string();
    path = real;
    free(real);
  } else {
    return std::string();
  }
  std::string directory = directoryOf(path);
  return directory.empty() ? directory : toDosPath(directory.c_str());
}

void initHost() {
  openClosedStandardHandles();
  // Text is walked in the encoding of the locale, as the terminal shows it.
  setTextEncoding(encodingOfLocale(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG")));
  // Temporary files must never land in the root directory.
  if (getEnv("TEMP") == nullptr && getEnv("TMP") == nullptr) {
    const char* tmpdir = getEnv("TMPDIR");
    setenv("TEMP", tmpdir != nullptr ? tmpdir : "/tmp", 1);
  }
  // The stop key stops only the running child; the shell continues it.
  for (int signalNumber : {SIGTSTP, SIGTTOU, SIGTTIN}) detail::ignoreSignal(signalNumber);
  // A file-size limit makes a write fail instead of killing the shell, so a
  // history save that runs into it can keep the old file and say so.
  detail::ignoreSignal(SIGXFSZ);
}

}  // namespace host
