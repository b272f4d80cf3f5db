// Fixtures of the Windows host's tests.
#pragma once

#include <string>

#include "platform/win32/internal.h"

// A fresh directory under the system's temporary directory, removed with
// its contents. Paths are in the shell's form (the text code page).
class WinTempDir {
 public:
  // Numbers start at a thousand times the process id, so process 1234 begins with 1234000, and go
  // up while the name is taken. Any other error ends the loop and leaves `path_` empty.
  WinTempDir() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    for (unsigned n = GetCurrentProcessId() * 1000; path_.empty(); ++n) {
      std::wstring candidate = std::wstring(base) + L"zyxsh-test-" + std::to_wstring(n);
      if (CreateDirectoryW(candidate.c_str(), nullptr)) path_ = candidate;
      else if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
  }
  // An empty path means that no directory was created. Without the check, removeTree would search
  // "\*", which is the root of the current drive.
  ~WinTempDir() {
    if (!path_.empty()) removeTree(path_);
  }
  // A copy would hold the same path, and the first of the two to be destroyed would remove the
  // directory under the other.
  WinTempDir(const WinTempDir&) = delete;
  WinTempDir& operator=(const WinTempDir&) = delete;

  std::string path() const { return host::detail::narrow(path_); }
  std::string file(const std::string& name) const { return path() + "\\" + name; }

  // Replaces what the file held. The share mode is 0, so no other handle may be open on the file
  // when this is called.
  void write(const std::string& name, const std::string& bytes) const {
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  // Sharing both reading and writing lets a test read a file that is still open elsewhere. A
  // missing file reads as an empty string, the same as an empty one.
  std::string read(const std::string& name) const {
    std::string out;
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return out;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) out.append(buffer, count);
    CloseHandle(file);
    return out;
  }
  void makeDirectory(const std::string& name) const { CreateDirectoryW(wide(name).c_str(), nullptr); }
  // An empty name gives the directory itself with a backslash at its end.
  std::wstring wide(const std::string& name) const { return path_ + L"\\" + host::detail::widen(name); }

 private:
  static void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = data.cFileName;
        // In a do loop, `continue` goes on to the condition, so the next entry is still fetched.
        // Following "." or ".." would recurse without end or climb out of the tree.
        if (name == L"." || name == L"..") continue;
        std::wstring full = path + L"\\" + name;
        // Windows refuses to delete a read-only file, so the attributes are cleared first. `data`
        // keeps those found by the search, so the directory test below still works.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(full);
        else DeleteFileW(full.c_str());
      } while (FindNextFileW(find, &data));
      // The search is closed before the directory is removed, since an open handle would hold it,
      // and the removal comes last because only an empty directory can go.
      FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
  }
  std::wstring path_;
};

// The current directory, put back when the test ends.
class SavedDirectory {
 public:
  SavedDirectory() {
    wchar_t buffer[MAX_PATH + 1];
    GetCurrentDirectoryW(MAX_PATH + 1, buffer);
    saved_ = buffer;
  }
  ~SavedDirectory() { SetCurrentDirectoryW(saved_.c_str()); }

 private:
  std::wstring saved_;
};

// A variable, put back as it was when the test ends.
class SavedVariable {
 public:
  explicit SavedVariable(const wchar_t* name) : name_(name) {
    wchar_t buffer[32768];
    DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    set_ = length > 0;
    if (set_) value_.assign(buffer, length);
  }
  // Passing null removes the variable, so one that was not set does not stay behind with a test's
  // value.
  ~SavedVariable() { SetEnvironmentVariableW(name_.c_str(), set_ ? value_.c_str() : nullptr); }

 private:
  std::wstring name_, value_;
  bool set_ = false;
};
