#include "shell/read/history_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/name_tables.h"
#include "base/writer.h"

namespace {

// A long history goes out in few write calls.
const int SaveBlock = 64 * 1024;

// Index of the first entry saved out of `count`. A number too large for an
// int keeps its sign rather than wrapping round.
int firstSaved(int count) {
  const char* limit = optionText("histfilesize");
  long n = limit != nullptr ? std::strtol(limit, nullptr, 10) : 0;
  if (n == 0) return 0;
  if (n < 0) return count;
  return count > n ? count - static_cast<int>(n) : 0;
}

// A line the file can carry: the file is read in text mode, where a CR is
// dropped and a Ctrl-Z ends the file, and a line feed ends the line. A line
// holding one of them (typed after Ctrl-V) stays in this session only; in
// the file it would end or cut everything saved after it.
bool fitsTheFile(const String& line) {
  return std::strpbrk(line.text(), "\x1a\r\n") == nullptr;
}

// The entries the file keeps: those it can carry, the last "histfilesize"
// of them.
std::vector<const String*> savedEntries(const History& history) {
  std::vector<const String*> lines;
  for (int i = 0; i < history.entryCount(); ++i)
    if (fitsTheFile(*history.entryAt(i))) lines.push_back(history.entryAt(i));
  lines.erase(lines.begin(), lines.begin() + firstSaved(static_cast<int>(lines.size())));
  return lines;
}

void reportFailure(const char* name, int failure) {
  conErr.write(name).write(": history not saved: ").write(std::strerror(failure)).put('\n');
}

// Writes the lines into a new file and renames it over `name`. 0, or -1
// with errno telling why.
int replaceWith(const std::vector<const String*>& lines, const char* name) {
  std::string temp;
  int handle = host::createReplacement(name, temp);
  if (handle < 0) return -1;
  HandleWriter writer(handle, SaveBlock);
  for (const String* line : lines) {
    writer.write(line->text());
    writer.put('\n');
  }
  if (writer.close() != 0) {
    int failure = writer.error();
    host::removeFile(temp.c_str());
    errno = failure;
    return -1;
  }
  return host::commitReplacement(temp, name);
}

}  // namespace

void HistoryFile::load(History& history) {
  const char* name = optionText("savehist");
  if (name == nullptr) return;
  FileReader reader;
  if (reader.open(name) != 0) {
    reportSystemError(name);
  } else {
    // The stamp of what is read, taken before reading it.
    loadedStamp = host::stampOfHandle(host::streamHandle(reader.file()));
    history.loadFrom(reader);
    // A directory opens but cannot be read.
    if (ferror(reader.file())) reportSystemError(name);
  }
  loadedName = name;
  loadedCount = history.entryCount();
}

bool HistoryFile::changedSinceLoad(const String& name) const {
  return !loadedName.empty() && name == loadedName &&
         host::stampOfPath(name.text()) != loadedStamp;
}

int HistoryFile::save(const History& history) {
  const char* option = optionText("savehist");
  if (option == nullptr) return 0;
  String name(option);
  // Replacing a directory fails for reasons that depend on where it is;
  // the reason that matters is what it is.
  host::FileInfo info;
  if (host::statPath(name.text(), info) == 0 && (info.attributes & host::AttrDirectory)) {
    reportFailure(name.text(), EISDIR);
    return -1;
  }
  bool created = false;
  int lock = host::lockFile(name.text(), created);
  const History* saved = &history;
  History merged;
  if (changedSinceLoad(name)) {
    FileReader current(name.text());
    merged.loadFrom(current);
    for (int i = loadedCount; i < history.entryCount(); ++i) merged.appendCopy(*history.entryAt(i));
    saved = &merged;
  }
  int result = replaceWith(savedEntries(*saved), name.text());
  if (result != 0) {
    reportFailure(name.text(), errno);
    if (created) host::removeFile(name.text());
  }
  host::unlockFile(lock);
  return result;
}
