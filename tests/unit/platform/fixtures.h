// Fixtures of the host layer tests.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

// A fresh directory under the build's TMPDIR, removed with its contents.
class TempDir {
 public:
  TempDir() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/zyxsh-XXXXXX";
    char* made = mkdtemp(&pattern[0]);
    path_ = made != nullptr ? made : "";
  }
  ~TempDir() {
    if (!path_.empty()) nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes `bytes` to the file `name` inside the directory.
  void write(const std::string& name, const std::string& bytes) const {
    FILE* f = fopen(file(name).c_str(), "wb");
    if (f == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  std::string read(const std::string& name) const {
    std::string out;
    FILE* f = fopen(file(name).c_str(), "rb");
    if (f == nullptr) return out;
    for (int c; (c = fgetc(f)) != EOF;) out += static_cast<char>(c);
    fclose(f);
    return out;
  }

 private:
  static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
  }
  std::string path_;
};

// Puts variables back as they were when the test started.
class SavedVariables {
 public:
  explicit SavedVariables(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_) {
      const char* value = getenv(name.c_str());
      values_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedVariables() {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (values_[i])
        setenv(names_[i].c_str(), values_[i]->c_str(), 1);
      else
        unsetenv(names_[i].c_str());
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> values_;
};

// Points a standard handle at a host file until destroyed.
class HandleCapture {
 public:
  HandleCapture(int target, const std::string& file, int flags = O_WRONLY | O_CREAT | O_TRUNC)
      : target_(target), saved_(dup(target)) {
    int fd = open(file.c_str(), flags, 0644);
    dup2(fd, target_);
    close(fd);
  }
  HandleCapture(const HandleCapture&) = delete;
  HandleCapture& operator=(const HandleCapture&) = delete;
  ~HandleCapture() {
    dup2(saved_, target_);
    close(saved_);
  }

 private:
  int target_;
  int saved_;
};

// Runs a piece of a test in another current directory, changed as the
// shell changes it (so that what a program start keeps follows).
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path) : original_(getcwd(nullptr, 0)) {
    if (host::changeDirectory(path.c_str()) != 0) perror(path.c_str());
  }
  ~CurrentDirectory() {
    if (original_ != nullptr && host::changeDirectory(original_) != 0) perror(original_);
    free(original_);
  }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  char* original_;
};
