#include "shell/dispatch.h"

#include <cstdlib>
#include <cstring>

#include "base/dir_iterator.h"
#include "base/env.h"
#include "base/name_tables.h"
#include "base/paths.h"
#include "base/programs.h"
#include "platform/host.h"
#include "shell/blocks.h"
#include "shell/command_line.h"
#include "shell/expand.h"
#include "shell/redirect.h"
#include "shell/tables.h"
#include "shell/text_walk.h"

Dictionary builtinTable(256);

// Constant-initialised, so that the built-in commands can hand in their list
// from their own static initialisation, whatever the order of the files.
static const BuiltinCommand* builtinList = nullptr;
static int builtinCount = 0;

void provideBuiltinCommands(const BuiltinCommand* commands, int count) {
  builtinList = commands;
  builtinCount = count;
}

namespace {

bool builtinsPending = true;

void storeBuiltin(const String& key, CommandFunction function) {
  auto* entry = new BuiltinEntry(function);
  if (builtinTable.put(key, entry) != 0) delete entry;
}

bool whiteOrEnd(char c) { return c == 0 || isWhiteSpace(static_cast<unsigned char>(c)); }

// One "$" escape of an alias replacement at `p` (on the "$"); advances `p`.
void expandEscape(String& dst, const char*& p, const String& args,
                  const Vector& argv) {
  char c = p[1];
  if (c >= '0' && c <= '9') {
    char* end;
    long n = std::strtol(p + 1, &end, 10);
    p = end;
    // A number at or past the count, however large, names no argument.
    int first = n < argv.count() ? static_cast<int>(n) : argv.count();
    if (first < argv.count()) dst.append(*argv.stringAt(first));
    if (*p != '*') return;
    ++p;
    for (int i = first + 1; i < argv.count(); ++i)
      dst.append(' ').append(*argv.stringAt(i));
    return;
  }
  const char* text = nullptr;
  switch (c) {
    case '*': dst.append(args); break;
    case '$': text = "$"; break;
    case 'T': case 't': text = " ;"; break;
    case 'B': case 'b': text = "|"; break;
    case 'G': case 'g': text = ">"; break;
    case 'L': case 'l': text = "<"; break;
    case 'Q': case 'q': text = "`"; break;
    case 'P': case 'p': text = "%"; break;
    case '@': convertArguments(dst, args); break;
    default:
      dst.append('$');
      ++p;
      return;
  }
  if (text) dst.append(text);
  p += 2;
}

void removeTempFiles(Shell& shell, int first) {
  while (shell.tempFiles.count() > first) {
    Object* name = shell.tempFiles.removeAt(shell.tempFiles.count() - 1);
    host::removeFile(static_cast<String*>(name)->text());
    delete name;
  }
}

int runBuiltin(Shell& shell, const BuiltinEntry& entry, const String& args) {
  String argsOut;
  int result = 0;
  if (applyRedirections(shell, argsOut, args) == 0)
    result = entry.function(shell, argsOut);
  shell.resetStreams();
  return result != 0 ? -1 : 0;
}

void runExternal(Shell& shell, const String& text) {
  String commandLine;
  if (buildCommandLine(shell, commandLine, text) != 0) return;
  // The runner flushes what the shell wrote before the program starts.
  shell.exitStatus = static_cast<int16_t>(runPipeline(commandLine.text()));
}

}  // namespace

void registerBuiltins() {
  if (!builtinsPending) return;
  builtinsPending = false;
  for (int i = 0; i < builtinCount; ++i) {
    const BuiltinCommand& command = builtinList[i];
    String key(command.name);
    key.mapChars(toLowerAscii);
    storeBuiltin(key, command.function);
    key.insert(0, "__", 2).append("__");
    storeBuiltin(key, command.function);
  }
}

void rewriteSegment(String& dst, const String& word, const String& args) {
  String key(word);
  key.mapChars(toLowerAscii);
  String* replacement = aliasTable.getString(key.text());
  if (replacement) {
    Vector argv;
    argv.append(new String(word));
    argv.splitWords(args);
    expandAlias(dst, args, argv, *replacement);
    return;
  }
  if (suffixCommand(dst, args, word.text(), "") == 1)
    dst.append(word).append(' ').append(args);
}

int runCommand(Shell& shell, const String& line) {
  int firstTempFile = shell.tempFiles.count();
  String text(line);
  expandVariables(shell, text);
  String word, args;
  text.splitWord(word, args);
  if (word.endsWith("{")) return defineBraceSub(shell, word, args);
  String key(word);
  key.mapChars(toLowerAscii);
  auto* entry = static_cast<BuiltinEntry*>(builtinTable.get(key.text()));
  int result = 0;
  if (entry) {
    result = runBuiltin(shell, *entry, args);
  } else if (auto* sub = static_cast<BufferedShell*>(subTable.get(key.text()))) {
    callSub(*sub, word, args);
  } else {
    runExternal(shell, text);
  }
  removeTempFiles(shell, firstTempFile);
  return result;
}

void expandAlias(String& dst, const String& args, const Vector& argv,
                 const String& replacement) {
  const char* p = replacement.text();
  bool escaped = false;
  while (*p) {
    const char* sign = std::strchr(p, '$');
    int plain = sign ? static_cast<int>(sign - p) : static_cast<int>(std::strlen(p));
    dst.append(p, plain);
    p += plain;
    if (!*p) break;
    escaped = true;
    expandEscape(dst, p, args, argv);
  }
  if (!escaped) dst.append(' ').append(args);
}

void convertArguments(String& dst, const String& args) {
  const char* t = args.text();
  for (const char* p = t; *p;) {
    int size = characterSize(p);
    const char* next = p + size;
    bool atWordStart = p == t || isWhiteSpace(static_cast<unsigned char>(p[-1]));
    if (*p == '-' && atWordStart) {
      dst.append('/');
    } else if (*p == '/') {
      dst.append('\\');
      if (whiteOrEnd(*next)) dst.append('.');
    } else if (*p == '\\') {
      dst.append(whiteOrEnd(*next) ? "\\." : "\\");
    } else {
      dst.append(p, size);
    }
    p = next;
  }
}

int suffixCommand(String& dst, const String& args, const char* word,
                  const char* prefix) {
  int dot = findLastOf(word, "/\\.");
  if (dot < 0 || word[dot] != '.') return 1;
  String extension;
  unquote(word + dot + 1, extension);
  extension.mapChars(toLowerAscii);
  String* command = suffixTable.getString(extension.text());
  if (!command) return 1;
  dst.append(prefix).append(*command).append(' ');
  String name, found;
  unquote(word, name);
  if (searchPath(found, name.text()) != 0) {
    // Only a name found nowhere is folded; a found one is kept as it is.
    String folded(word);
    folded.mapChars(toLowerAscii);
    dst.append(folded);
  } else {
    appendCommandWord(dst, found);
  }
  dst.append(' ').append(args);
  return 0;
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
