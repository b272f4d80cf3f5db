// The host the binary under test is built for. The cases run on this
// machine; a Windows build runs under wine, which shows this machine's
// "/" as drive Z:. Chosen by the environment of the test run:
//
//   ZYXSH_CASE_HOST    "posix" (the default) or "win32"
//   ZYXSH_CASE_LAUNCH  win32: the words that start a Windows program with
//                      the environment given as NAME=VALUE words before
//                      "--" (wine and tests/win32/case_launch.exe)
//
// A Windows program run under wine gets its environment from wine, which
// replaces PATH, TEMP, TMP and HOME and adds the system's own variables;
// the launcher sets the case's environment inside, so the shell sees it as
// the POSIX build does.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "case_file.h"

namespace cases {

class TargetHost {
 public:
  static const TargetHost& current() {
    static const TargetHost host(std::getenv("ZYXSH_CASE_HOST"), std::getenv("ZYXSH_CASE_LAUNCH"));
    return host;
  }
  // This machine, where the setup commands run.
  static const TargetHost& machine() {
    static const TargetHost host(nullptr, nullptr);
    return host;
  }

  const std::string& name() const { return name_; }
  bool windows() const { return name_ == "win32"; }

  // A path of this machine as the shell under test names it.
  std::string hostPath(const std::string& unixPath) const {
    return windows() ? "Z:" + backslashed(unixPath) : unixPath;
  }
  // The same in DOS form: drive C: as "/" on POSIX, wine's Z: on Windows.
  std::string dosPath(const std::string& unixPath) const {
    return (windows() ? "Z:" : "C:") + backslashed(unixPath);
  }

  // The environment a case starts from, before its env section.
  std::vector<std::string> baseEnvironment(const std::string& home, const std::string& temp) const {
    std::vector<std::string> env = {"HOME=" + hostPath(home), "TEMP=" + hostPath(temp)};
    env.push_back(windows() ? "PATH=C:\\windows\\system32;C:\\windows" : "PATH=/usr/bin:/bin");
    for (const char* fixed : {"TZ=UTC", "LANG=C", "LC_ALL=C"}) env.push_back(fixed);
    return env;
  }

  // The program and environment that start `argv` with `env`: as they are
  // on POSIX; on Windows the launch words, the environment as words, "--",
  // the program in host form and its arguments, with the environment wine
  // itself needs.
  void launch(std::vector<std::string>& argv, std::vector<std::string>& env) const {
    if (!windows()) return;
    std::vector<std::string> words = launchWords_;
    words.insert(words.end(), env.begin(), env.end());
    words.push_back("--");
    words.push_back(hostPath(argv[0]));
    words.insert(words.end(), argv.begin() + 1, argv.end());
    argv = words;
    std::vector<std::string> wine = wineEnvironment();
    // The terminal's type is for wine's console, which draws the screen.
    for (const std::string& entry : env)
      if (entry.compare(0, 5, "TERM=") == 0) wine.push_back(entry);
    env = wine;
  }

 private:
  TargetHost(const char* name, const char* launch) : name_(name && *name ? name : "posix") {
    if (launch) launchWords_ = splitShellWords(launch, 0);
  }

  static std::string backslashed(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '/' ? '\\' : c;
    return out;
  }

  // Wine's own variables (its prefix above all: without it wine would use
  // the user's), the time zone, and a UTF-8 locale, through which wine
  // turns this machine's file names and arguments into UTF-16.
  static std::vector<std::string> wineEnvironment() {
    std::vector<std::string> env = {"TZ=UTC", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    for (const char* name : {"WINEPREFIX", "WINEDEBUG", "WINESERVER", "WINELOADER"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }

  std::string name_;
  std::vector<std::string> launchWords_;
};

}  // namespace cases
