#include "shell/history_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

void reportFailure(const char* name, int failure) {
  conErr.write(name).write(": history not saved: ").write(std::strerror(failure)).put('\n');
}

// Writes the entries from `first` on into a new file and renames it over
// `name`. 0, or -1 with errno telling why.
int replaceWith(const History& history, int first, const char* name) {
  std::string temp;
  int handle = host::createReplacement(name, temp);
  if (handle < 0) return -1;
  HandleWriter writer(handle, SaveBlock);
  for (int i = first; i < history.entryCount(); ++i) {
    writer.write(history.entryAt(i)->text());
    writer.put('\n');
  }
  if (writer.close() != 0) {
    int failure = errno;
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
  int result = replaceWith(*saved, firstSaved(saved->entryCount()), name.text());
  if (result != 0) {
    reportFailure(name.text(), errno);
    if (created) host::removeFile(name.text());
  }
  host::unlockFile(lock);
  return result;
}
