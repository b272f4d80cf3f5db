#include "editor/completion.h"

#include <cstring>
#include <string>

#include "base/dictionary.h"
#include "base/dir_iterator.h"
#include "base/env.h"
#include "base/name_tables.h"
#include "base/paths.h"
#include "platform/host.h"

namespace {

// Read-only, hidden, system, directory and archive entries alike.
const int AnyEntry = 0x37;
const int DirectoryBit = 0x10;

// False, with the candidate deleted, when the vector has no room left: the
// scan that made it stops there.
bool addCandidate(Vector& candidates, Candidate* candidate) {
  if (candidates.append(candidate) == 0) return true;
  delete candidate;
  return false;
}

// "~" followed by a prefix of a folder name: "~name" and the separator.
int listFolderCandidates(const char* prefix, const char* sep, Vector& candidates) {
  int added = 0;
  for (DictionaryIterator it(folderTable); it.more(); it.next()) {
    const String& key = it.currentEntry()->key;
    if (!key.startsWith(prefix)) continue;
    auto* full = new String("~");
    full->append(key).append(sep);
    if (!addCandidate(candidates, new Candidate(full))) break;
    ++added;
  }
  return added;
}

// The first "%" reference, else the first "$" one. -1 when there is none
// still open (closed ones are expanded in `expanded` on the way).
int listReferenceCandidates(String& expanded, Vector& candidates) {
  int p = findFirstOf(expanded.text(), "%");
  if (p >= 0) {
    int q = findFirstOf(expanded.text(), "%", p + 1);
    int found = listVariableCandidates(p, q, "%", expanded, candidates);
    if (found >= 0) return found;
  }
  p = findFirstOf(expanded.text(), "$");
  if (p < 0) return -1;
  if (expanded[p + 1] == '{') {
    int q = findFirstOf(expanded.text(), "}", p + 2);
    return listVariableCandidates(p + 1, q, "}", expanded, candidates);
  }
  int q = findFirstOf(expanded.text(), " \t", p + 1);
  return listVariableCandidates(p, q, "", expanded, candidates);
}

// The entries that `expanded` names, each as the directory part the user
// typed (`work` up to `cut`) and the entry's name.
int listDirectoryEntries(const String& work, int cut, const char* sep, String& expanded,
                         Vector& candidates) {
  const bool wild = findFirstOf(expanded.text(), "*?") >= 0;
  if (!wild) expanded.append('*');
  const String dir(work.text(), cut + 1);
  const char* namePart = work.text() + cut + 1;
  int added = 0;
  DirIterator it;
  for (it.findFirst(expanded, AnyEntry); it.more(); it.next()) {
    if (it.name == "." || it.name == "..") continue;
    if (!wild && !it.name.startsWithNoCase(namePart)) continue;
    auto* full = new NoCaseString(dir);
    full->append(it.name);
    if (it.attributes & DirectoryBit) full->append(sep);
    auto* candidate = new Candidate(full, new String(full->text() + dir.length()));
    candidate->executable = it.executable;
    if (!addCandidate(candidates, candidate)) break;
    ++added;
  }
  return added;
}

// Drops, from index `from` on, the candidates the first word cannot run: a
// directory or an executable stays. One pass, so a large directory costs
// no more than its scan.
void keepCommandNames(Vector& candidates, int from) {
  int kept = from;
  for (int i = from; i < candidates.count(); ++i) {
    auto* candidate = static_cast<Candidate*>(candidates.at(i));
    const char* name = candidate->full->text();
    if (candidate->executable || isExecutableName(name) || isDirectoryName(name))
      candidates.swap(i, kept++);
  }
  while (candidates.count() > kept) delete candidates.removeAt(candidates.count() - 1);
}

// The programs of one PATH directory whose names begin with `prefix`.
// False when the vector ran out of room.
bool listDirectoryPrograms(const String& directory, const char* prefix, Vector& candidates) {
  String pattern(directory);
  pattern.append("\\*");
  DirIterator it;
  for (it.findFirst(pattern, AnyEntry); it.more(); it.next()) {
    if ((it.attributes & DirectoryBit) || !it.name.startsWithNoCase(prefix)) continue;
    if (!it.executable && !isExecutableName(it.name.text())) continue;
    if (!addCandidate(candidates, new Candidate(new NoCaseString(it.name)))) return false;
  }
  return true;
}

// Walks the ";"-separated list; returns how many directories it scanned.
int listPathPrograms(const char* path, const char* prefix, Vector& candidates) {
  int scanned = 0;
  String rest(path), element, tail;
  for (;;) {
    const int delimiter = rest.splitAt(";", element, tail);
    element.mapChars(removeQuote);
    // An element that was only quotes names no directory (not the root).
    if (!element.empty()) {
      ++scanned;
      if (!listDirectoryPrograms(element, prefix, candidates)) break;
    }
    if (delimiter == 0) break;
    rest = tail;
  }
  return scanned;
}

void listAliasCandidates(const char* prefix, Vector& candidates) {
  for (DictionaryIterator it(aliasTable); it.more(); it.next()) {
    const String& name = it.currentEntry()->key;
    if (!name.startsWithNoCase(prefix)) continue;
    if (!addCandidate(candidates, new Candidate(new NoCaseString(name)))) return;
  }
}

// A closed reference from `at` to `end`: replaced by its variable's value
// when that is set. A percent or brace reference ends with its closing
// delimiter; a plain "$name" ends before the blank that closes it.
void expandReference(int at, int end, const char* suffix, String& word) {
  const String name(word.text() + at + 1, end - at - 1);
  const char* value = getEnv(name.text());
  if (value == nullptr) return;
  const int from = word[at] == '{' ? at - 1 : at;
  const int after = *suffix != '\0' ? end + 1 : end;
  String result(word.text(), from);
  result.append(value).append(word.text() + after);
  word = result;
}

}  // namespace

int Candidate::compare(const Comparable& other) const {
  const auto* candidate = dynamic_cast<const Candidate*>(&other);
  return full->compare(candidate != nullptr ? *candidate->full : String());
}

int listFileCandidates(const String& word, Vector& candidates) {
  String work(word);
  work.mapChars(removeQuote);
  const int cut = findLastOf(work.text(), "/\\:");
  // Directories get the separator the user writes.
  const char* sep = (cut >= 0 && work[cut] == '/') ? "/" : "\\";
  String expanded;
  appendNormalizedPath(expanded, work.text());
  if (expanded[0] == '~' && isNameChar(static_cast<unsigned char>(expanded[1])) && cut < 0)
    return listFolderCandidates(expanded.text() + 1, sep, candidates);
  const int found = listReferenceCandidates(expanded, candidates);
  if (found >= 0) return found;
  return listDirectoryEntries(work, cut, sep, expanded, candidates);
}

int listVariableCandidates(int at, int end, const char* suffix, String& word,
                           Vector& candidates) {
  if (end >= 0) {
    expandReference(at, end, suffix, word);
    return -1;
  }
  String partial(word.text() + at + 1);
  partial.mapChars(toUpperAscii);
  for (const std::string& entry : host::environmentStrings()) {
    if (!String(entry.c_str()).startsWithNoCase(partial)) continue;
    const size_t equals = entry.find('=');
    auto* full = new String(word.text(), at + 1);
    full->append(entry.c_str(), static_cast<int>(equals != std::string::npos ? equals : entry.size()));
    full->append(suffix);
    if (!addCandidate(candidates, new Candidate(full))) break;
  }
  return candidates.count();
}

int listCommandCandidates(const String& word, Vector& candidates) {
  const char* prefix = word.text() + (word[0] == '"' ? 1 : 0);
  const int before = candidates.count();
  listFileCandidates(word, candidates);
  keepCommandNames(candidates, before);
  if (findFirstOf(word.text(), "/\\") >= 0) return candidates.count();
  const char* path = getEnv("PATH");
  if (path == nullptr) return candidates.count();
  // Aliases come with the PATH: without a directory on it, none is offered.
  if (listPathPrograms(path, prefix, candidates) > 0) listAliasCandidates(prefix, candidates);
  candidates.sort();
  candidates.unique();
  return candidates.count();
}

int isExecutableName(const char* name) {
  const int dot = findLastOf(name, ".");
  if (dot < 0 || name[dot + 1] == '\0') return 0;
  String extension(name + dot + 1);
  extension.mapChars(toLowerAscii);
  for (const char* known : {"com", "exe", "bat", "cmd"})
    if (extension == known) return 1;
  return suffixTable.get(extension.text()) != nullptr ? 1 : 0;
}

int isDirectoryName(const char* name) {
  const int last = findLastOf(name, "/\\:");
  return last >= 0 && name[last + 1] == '\0' ? 1 : 0;
}

int commonPrefixLength(const char* a, const char* b) {
  int count = 0;
  while (a[count] != '\0' && b[count] != '\0') {
    const int size = characterSize(a + count);
    if (characterSize(b + count) != size) break;
    if (size == 1 ? toUpperAscii(static_cast<unsigned char>(a[count])) !=
                        toUpperAscii(static_cast<unsigned char>(b[count]))
                  : std::strncmp(a + count, b + count, size) != 0)
      break;
    count += size;
  }
  return count;
}
