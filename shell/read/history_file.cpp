#include "shell/read/history_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "base/paths.h"
#include "base/reader.h"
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
  writeName(conErr, name).write(": history not saved: ").write(std::strerror(failure)).put('\n');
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

// Why the history may not use what stands at its path; null when it may.
const char* refusal(host::HistoryPlace place) {
  switch (place) {
    case host::HistoryPlace::OthersFile:
      return "the file belongs to another user";
    case host::HistoryPlace::OthersLink:
      return "a link that belongs to another user";
    case host::HistoryPlace::NotAFile:
      return "not a regular file";
    default:
      return nullptr;
  }
}

bool isAbsolute(const char* name) {
  return name[0] == '\\' || name[0] == '/' || (name[0] != '\0' && name[1] == ':');
}

// Reads the file into the history: false when it cannot be opened (errno
// says why). `stamp` is that of what is read, taken before reading it.
bool readInto(History& history, const std::string& target, host::FileStamp& stamp) {
  FILE* file = host::openOwnFile(target.c_str());
  if (file == nullptr) return false;
  stamp = host::stampOfHandle(host::streamHandle(file));
  StdioReader reader(file);
  history.loadFrom(reader);
  fclose(file);
  return true;
}

bool isDirectory(const std::string& path) {
  host::FileInfo info;
  return host::statPath(path.c_str(), info) == 0 && (info.attributes & host::AttrDirectory);
}

}  // namespace

String HistoryFile::pathOf(const char* option) const {
  String path;
  if (!startDirectory.empty() && !isAbsolute(option)) path.append(startDirectory).append('\\');
  return path.append(option);
}

bool HistoryFile::usable(const String& name, std::string& target) {
  host::HistoryPlace place = host::examineHistoryPath(pathOf(name.text()).text(), target);
  if (place == host::HistoryPlace::NullDevice) return false;
  const char* reason = refusal(place);
  if (reason == nullptr) return true;
  if (name != refusedName) {
    writeName(conErr, name.text()).write(": history not used: ").write(reason).put('\n');
    refusedName = name;
  }
  return false;
}

void HistoryFile::load(History& history) {
  const char* option = optionText("savehist");
  if (option == nullptr) return;
  readCurrentDirectory(startDirectory);
  String name(option);
  loadedName = pathOf(option);
  std::string target;
  if (usable(name, target)) {
    // A directory opens, but is no file to read.
    if (isDirectory(target)) errno = EISDIR;
    if (isDirectory(target) || !readInto(history, target, loadedStamp)) reportSystemError(option);
  }
  loadedCount = history.entryCount();
}

bool HistoryFile::changedSinceLoad(const String& path) const {
  return !loadedName.empty() && path == loadedName &&
         host::stampOfPath(path.text()) != loadedStamp;
}

int HistoryFile::save(const History& history) {
  const char* option = optionText("savehist");
  if (option == nullptr) return 0;
  String name(option);
  std::string target;
  if (!usable(name, target)) return refusedName == name ? -1 : 0;
  // Replacing a directory fails for reasons that depend on where it is;
  // the reason that matters is what it is.
  if (isDirectory(target)) {
    reportFailure(option, EISDIR);
    return -1;
  }
  bool created = false;
  int lock = host::lockFile(target.c_str(), created);
  const History* saved = &history;
  History merged;
  if (changedSinceLoad(pathOf(option))) {
    host::FileStamp stamp;
    readInto(merged, target, stamp);
    for (int i = loadedCount; i < history.entryCount(); ++i) merged.appendCopy(*history.entryAt(i));
    saved = &merged;
  }
  int result = replaceWith(savedEntries(*saved), target.c_str());
  if (result != 0) {
    reportFailure(option, errno);
    if (created) host::removeFile(target.c_str());
  }
  host::unlockFile(lock);
  return result;
}
