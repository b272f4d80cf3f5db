#include "shell/run/meaning.h"

#include "base/env.h"
#include "base/name_tables.h"
#include "base/path_search.h"
#include "shell/run/builtins.h"
#include "shell/run/subs.h"

namespace {

// The word as a key: folded to lower case. A word without a byte of an
// upper-case letter is its own key (a double-byte character whose second
// byte is one goes the whole way: mapChars leaves it).
String keyOf(const String& word) {
  String key(word);
  for (const char* p = word.text(); *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') {
      key.mapChars(toLowerAscii);
      break;
    }
  }
  return key;
}

}  // namespace

uint32_t meaningGeneration() {
  // Every count only grows, so the sum changes whenever one of them does.
  return aliasTable.generation() + suffixTable.generation() + subTable.generation();
}

void resolveCommandWord(const String& word, CommandWord& meaning) {
  meaning.builtin = nullptr;
  meaning.sub = nullptr;
  if (word.endsWithChar('{')) {
    meaning.meaning = Meaning::Brace;
    return;
  }
  String key = keyOf(word);
  meaning.meaning = Meaning::Program;
  // A segment that starts with a redirection has no word to look up.
  if (key.empty()) return;
  if ((meaning.builtin = findBuiltin(key.text())) != nullptr) {
    meaning.meaning = Meaning::Builtin;
    return;
  }
  if ((meaning.sub = static_cast<SubBody*>(subTable.get(key.text()))) != nullptr)
    meaning.meaning = Meaning::Sub;
}

int searchPath(String& found, const char* name) {
  String list(".");
  const char* path = getEnv("PATH");
  if (path) list.append(';').append(path);
  String element;
  int separator;
  do {
    separator = list.splitAt(";", element, list);
    if (element.empty()) continue;
    String candidate(element);
    candidate.append('\\').append(name);
    if (takeEntryName(candidate) == 0) {
      found = candidate;
      return 0;
    }
  } while (separator);
  return -1;
}
