// Fixtures for tests that run statements: a shell fed from a list of lines,
// a Writer that keeps what it is given, and two test commands that record
// their arguments and set the exit status.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "editor/history.h"
#include "shell/read/shells.h"
#include "shell/run/builtins.h"
#include "shell/run/command.h"
#include "shell/shell.h"

class CaptureWriter : public Writer {
 public:
  explicit CaptureWriter(std::string& sink) : text(sink) {}
  Writer& write(const char* s) override {
    text += s;
    return *this;
  }
  Writer& put(char c) override {
    text += c;
    return *this;
  }

 private:
  std::string& text;
};

class LinesShell : public Shell {
 public:
  explicit LinesShell(std::vector<std::string> input = {}) : lines(std::move(input)) {}
  int readLine(String& line) override {
    if (next >= lines.size()) return -1;
    line = lines[next++].c_str();
    return line.length();
  }
  int atEnd() override { return next >= lines.size(); }
  int setLabel(const String& name) override {
    labels.push_back(name.text());
    return 0;
  }
  const char* className() override { return "LinesShell"; }
  // Points out and err at the strings below.
  void capture() {
    replaceOut(new CaptureWriter(outText));
    replaceErr(new CaptureWriter(errText));
  }

  std::vector<std::string> lines;
  size_t next = 0;
  std::vector<std::string> labels;
  std::string outText, errText;
};

// A LinesShell with a history of its own, which records each line read as
// the line editor does.
class HistoryLinesShell : public LinesShell {
 public:
  explicit HistoryLinesShell(std::vector<std::string> input = {}) : LinesShell(std::move(input)) {}
  int readLine(String& line) override {
    int result = LinesShell::readLine(line);
    if (result > 0) {
      entries.appendCopy(line);
      entries.dropDuplicate();
    }
    return result;
  }
  History* history() override { return &entries; }
  void record(std::initializer_list<const char*> earlier) {
    for (const char* line : earlier) entries.appendCopy(String(line));
  }
  std::vector<std::string> recorded() const {
    std::vector<std::string> texts;
    for (int i = 0; i < entries.entryCount(); ++i) texts.push_back(entries.entryAt(i)->text());
    return texts;
  }

  History entries;
};

// "testprobe ARGS" records ARGS; "teststatus N" sets the exit status to N.
inline std::vector<std::string>& probeLog() {
  static std::vector<std::string> log;
  return log;
}

inline int testProbe(Shell&, const String& args) {
  probeLog().push_back(args.text());
  return 0;
}

inline int testStatus(Shell& shell, const String& args) {
  shell.exitStatus = static_cast<int16_t>(std::atoi(args.text()));
  return 0;
}

// A probe that stops the shell that runs it.
inline int testStop(Shell&, const String&) { return -1; }

// A probe that records its arguments and writes a line to out and to err.
inline int testWrite(Shell& shell, const String& args) {
  probeLog().push_back(args.text());
  shell.out->write("o\n");
  shell.err->write("e\n");
  return 0;
}

// The probes are built-ins of the test program, handed in at start as
// commands/registry.cpp hands in the real ones (shell_probes.cpp).
inline void clearProbeLog() { probeLog().clear(); }

// Removes a table entry when the test ends.
class ScopedEntry {
 public:
  ScopedEntry(Dictionary& t, const char* k, const char* v) : table(t), key(k) {
    table.put(key, new String(v));
  }
  ~ScopedEntry() { table.put(key, nullptr); }
  ScopedEntry(const ScopedEntry&) = delete;
  ScopedEntry& operator=(const ScopedEntry&) = delete;

 private:
  Dictionary& table;
  String key;
};

#include "tests/unit/platform/fixtures.h"

// Runs the test inside a fresh directory that also serves as TEMP.
class InWorkDir {
 public:
  InWorkDir() : saved({"TEMP", "TMP"}), inWork(work.path()) {
    setenv("TEMP", work.file("tmp").c_str(), 1);
    mkdir(work.file("tmp").c_str(), 0700);
  }
  InWorkDir(const InWorkDir&) = delete;
  InWorkDir& operator=(const InWorkDir&) = delete;

  // The names left in TEMP.
  std::vector<std::string> temporaryFiles() const {
    std::vector<std::string> names;
    DIR* dir = opendir(work.file("tmp").c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    return names;
  }

  TempDir work;
  SavedVariables saved;
  CurrentDirectory inWork;
};
