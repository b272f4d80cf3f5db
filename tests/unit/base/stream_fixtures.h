// Fixtures of the stream and file-system tests, on top of the host layer's
// (temporary directories, variables put back afterwards).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/unit/platform/fixtures.h"

// Sets or clears variables with chained calls and puts all of them back,
// latest first, when destroyed.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    while (!saved_.empty()) saved_.pop_back();
  }
  // A null value clears the variable.
  ScopedEnv& set(const std::string& name, const char* value) {
    saved_.push_back(std::make_unique<SavedVariables>(std::vector<std::string>{name}));
    if (value != nullptr)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
    return *this;
  }

 private:
  std::vector<std::unique_ptr<SavedVariables>> saved_;
};

// Device and inode of what a handle refers to, to tell files apart.
inline std::pair<dev_t, ino_t> identityOf(int handle) {
  struct stat st {};
  fstat(handle, &st);
  return {st.st_dev, st.st_ino};
}

inline long fileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The DOS form of a host path, as the shell would write it.
inline std::string dosPath(const std::string& hostPath) {
  std::string out = "C:" + hostPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}
