#include "shell/run/meaning.h"

#include <cstring>

#include "base/env.h"
#include "base/lasting.h"
#include "shell/name_tables.h"
#include "base/path_search.h"
#include "shell/run/builtins.h"
#include "shell/run/subs.h"
#include "shell/tables.h"
#include "editor/line_colors.h"
#include "platform/host.h"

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

// A word with a directory part names its program itself; a bare name is
// looked for in the directories of PATH, as the host's interpreter does,
// after the current directory where the host looks there first.
bool programFound(const String& name) {
  if (findFirstOf(name.text(), "/\\:") >= 0) return isProgram(name);
  if (host::currentDirectoryProgramsRunByName() && isProgram(String(".\\").append(name))) return true;
  bool found = false;
  eachPathDirectory(getEnv("PATH"), [&](const String& directory) {
    found = isProgram(String(directory).append('\\').append(name));
    return !found;
  });
  return found;
}

// The word looked up last and what it meant: a script names the same
// command line after line. It holds while the sub table is as it was (the
// built-in table is fixed at start); a word that ends in "{" never comes.
struct LastMeaning {
  String key;
  uint32_t subs = 0;
  Meaning meaning = Meaning::Unknown;
  const BuiltinCommand* builtin = nullptr;
  SubBody* sub = nullptr;
};

Lasting<LastMeaning> lastMeaning;

bool sameText(const String& a, const String& b) {
  return a.length() == b.length() && std::memcmp(a.text(), b.text(), static_cast<size_t>(a.length())) == 0;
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
  LastMeaning& last = lastMeaning.value;
  if (!word.empty() && last.subs == subTable.generation() && sameText(word, last.key)) {
    meaning.meaning = last.meaning;
    meaning.builtin = last.builtin;
    meaning.sub = last.sub;
    return;
  }
  String key = keyOf(word);
  meaning.meaning = Meaning::Program;
  // A segment that starts with a redirection has no word to look up.
  if (key.empty()) return;
  if ((meaning.builtin = findBuiltin(key.text())) != nullptr)
    meaning.meaning = Meaning::Builtin;
  else if ((meaning.sub = static_cast<SubBody*>(subTable.get(key.text()))) != nullptr)
    meaning.meaning = Meaning::Sub;
  last.key = word;
  last.subs = subTable.generation();
  last.meaning = meaning.meaning;
  last.builtin = meaning.builtin;
  last.sub = meaning.sub;
}

int searchPath(String& found, const char* name) {
  // The current directory first.
  bool hit = false;
  auto lookIn = [&](const String& directory) {
    String candidate(directory);
    candidate.append('\\').append(name);
    if (takeEntryName(candidate) == 0) {
      found = candidate;
      hit = true;
    }
    return !hit;
  };
  if (lookIn(String("."))) eachPathDirectory(getEnv("PATH"), lookIn);
  return hit ? 0 : -1;
}

const String* suffixAssociation(const char* word) {
  // Most shells define no association: no word is looked at then.
  if (suffixTable.size() == 0) return nullptr;
  int dot = findLastOf(word, "/\\.");
  if (dot < 0 || word[dot] != '.') return nullptr;
  String extension;
  unquote(word + dot + 1, extension);
  extension.mapChars(toLowerAscii);
  return suffixTable.getString(extension.text());
}

CommandKind commandKindOf(const String& word) {
  if (findFirstOf(word.text(), "%$`") >= 0) return CommandKind::Unknown;
  String name;
  unquote(word.text(), name);
  if (name.empty() || name[0] == ':' || (name.length() == 2 && name[1] == ':'))
    return CommandKind::Unknown;
  if (aliasTable.get(keyOf(name).text()) != nullptr) return CommandKind::Alias;
  if (suffixAssociation(name.text()) != nullptr) return CommandKind::Program;
  CommandWord meaning;
  resolveCommandWord(name, meaning);
  if (meaning.meaning == Meaning::Builtin) return CommandKind::Builtin;
  if (meaning.meaning == Meaning::Sub) return CommandKind::Sub;
  return programFound(name) ? CommandKind::Program : CommandKind::NotFound;
}
