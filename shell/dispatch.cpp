#include "shell/dispatch.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "base/env.h"
#include "base/handles.h"
#include "base/name_tables.h"
#include "base/paths.h"
#include "base/programs.h"
#include "platform/host.h"
#include "shell/blocks.h"
#include "shell/command_line.h"
#include "shell/expand.h"
#include "shell/redirect.h"
#include "shell/tables.h"

// Constant-initialised, so that the built-in commands can hand in their list
// from their own static initialisation, whatever the order of the files.
static const BuiltinCommand* builtinList = nullptr;
static int builtinTotal = 0;

void provideBuiltinCommands(const BuiltinCommand* commands, int count) {
  builtinList = commands;
  builtinTotal = count;
}

int builtinCount() { return builtinTotal; }

const BuiltinCommand& builtinAt(int index) { return builtinList[index]; }

namespace {

// The added commands: made on the first add, never destroyed. A deque, so
// that adding one moves none of those found before.
std::deque<BuiltinCommand>* addedCommands = nullptr;
uint32_t addedChanges = 0;

// strcmp of a list name against the first `length` bytes of `key`.
int compareName(const char* name, const char* key, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (name[i] != key[i])
      return static_cast<unsigned char>(name[i]) - static_cast<unsigned char>(key[i]);
  }
  return name[length] == '\0' ? 0 : 1;
}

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

// Where the names of each first byte begin in the (sorted) list, and end
// (the start of the next byte's names). Made at the first look-up.
const int* firstByteStarts() {
  static int starts[257];
  static bool made = false;
  if (made) return starts;
  int i = 0;
  for (int c = 0; c < 256; ++c) {
    starts[c] = i;
    while (i < builtinTotal && static_cast<unsigned char>(builtinList[i].name[0]) == c) ++i;
  }
  starts[256] = builtinTotal;
  made = true;
  return starts;
}

// By halves among the names of the key's first byte.
const BuiltinCommand* findInList(const char* key, size_t length) {
  const int* starts = firstByteStarts();
  const auto first = static_cast<unsigned char>(key[0]);
  int low = starts[first];
  int high = starts[first + 1] - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int order = compareName(builtinList[middle].name, key, length);
    if (order == 0) return &builtinList[middle];
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  if (addedCommands == nullptr) return nullptr;
  for (const BuiltinCommand& command : *addedCommands)
    if (compareName(command.name, key, length) == 0) return &command;
  return nullptr;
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

// The here-document files made for one command, removed when it ends.
class CommandFiles {
 public:
  explicit CommandFiles(Shell& runner) : shell(runner), first(runner.tempFiles.count()) {}
  ~CommandFiles() {
    while (shell.tempFiles.count() > first) {
      Object* name = shell.tempFiles.removeAt(shell.tempFiles.count() - 1);
      host::removeFile(static_cast<String*>(name)->text());
      delete name;
    }
  }
  CommandFiles(const CommandFiles&) = delete;
  CommandFiles& operator=(const CommandFiles&) = delete;

 private:
  Shell& shell;
  int first;
};

// The stages of the pipeline's segments from `first` on, up to the first
// blank one; `head` is segment 0, already expanded. 0, or -1 when a
// backquote substitution overflowed, or NoTemporaryFile (then nothing may
// run).
int buildStages(Shell& shell, const Pipeline& pipeline, size_t first, const ExpandedSegment& head,
                std::vector<Stage>& stages) {
  for (size_t i = first; i < pipeline.segments.size(); ++i) {
    ExpandedSegment expanded = i == 0 ? head : ExpandedSegment(shell, pipeline.segments[i]);
    if (expanded.blank()) break;
    stages.emplace_back();
    if (int failed = buildStage(shell, expanded, stages.back())) return failed;
  }
  return 0;
}

// The programs on the right of a built-in's pipe run once it has ended,
// reading all it wrote; their status is the shell's exit status.
void finishPipe(Shell& shell, PipeWriter& pipe, const std::vector<Stage>& stages) {
  if (pipe.close() != 0) return;
  shell.exitStatus = static_cast<int16_t>(runPipeline(stages, &pipe.fileName()));
}

// The pipe's file, or null after the message: a temporary file that could
// not be made is named with the reason, a stream that could not be opened
// on it by the command on the right. Nothing may run then.
std::unique_ptr<PipeWriter> openPipe(const std::vector<Stage>& stages) {
  std::unique_ptr<PipeWriter> pipe(new PipeWriter);
  if (pipe->isOpen()) return pipe;
  if (!pipe->fileMade()) {
    reportTemporaryFailure(pipe->fileName());
    return nullptr;
  }
  String command(stages.front().command);
  reportSystemError(command.trim().text());
  return nullptr;
}

// A built-in or a sub: `body`(args) runs with the streams its redirections
// and pipe set, and the programs on the right of the pipe run after it.
// The result of body, or 0 when the command was refused.
// The argument text `command` gets: 0, or -1 after the overflow message.
int argumentsOf(Shell& shell, const ExpandedSegment& head, bool last, const BuiltinCommand& command,
                String& args) {
  if (command.arguments == ArgumentText::AsWritten) {
    writtenArguments(head, last, args);
    return 0;
  }
  return builtinArguments(shell, head, last, args);
}

// A statement stopped because a temporary file it needed could not be
// made ends with a failure.
int stopped(Shell& shell, int failure) {
  if (failure == NoTemporaryFile) shell.exitStatus = 1;
  return 0;
}

template <typename Body>
int runInShell(Shell& shell, const Pipeline& pipeline, const ExpandedSegment& head,
               const BuiltinCommand& command, Body body) {
  const bool last = pipeline.segments.size() == 1;
  // Without a redirection or a pipe the streams stay as they are.
  if (last && !head.redirects()) {
    String args;
    int failed = argumentsOf(shell, head, last, command, args);
    return failed != 0 ? stopped(shell, failed) : body(args);
  }
  std::vector<Stage> rightSide;
  if (int failed = buildStages(shell, pipeline, 1, head, rightSide)) return stopped(shell, failed);
  std::unique_ptr<PipeWriter> pipe;
  int result = 0;
  {
    CommandStreams streams(shell);
    if (streams.redirect(head, !rightSide.empty()) != 0) return 0;
    if (!rightSide.empty()) {
      pipe = openPipe(rightSide);
      if (pipe == nullptr) return stopped(shell, NoTemporaryFile);
      streams.pipeInto(*pipe);
    }
    if (command.handles == StandardHandles::Follow || head.runsCommands()) streams.forceHandles();
    String args;
    if (int failed = argumentsOf(shell, head, last, command, args)) return stopped(shell, failed);
    result = body(args);
  }
  if (pipe != nullptr) finishPipe(shell, *pipe, rightSide);
  return result;
}

// How a sub's call is prepared: as a built-in that runs commands.
const BuiltinCommand SubCall = {"", nullptr};

void runExternal(Shell& shell, const Pipeline& pipeline, const ExpandedSegment& head) {
  std::vector<Stage> stages;
  if (int failed = buildStages(shell, pipeline, 0, head, stages)) {
    stopped(shell, failed);
    return;
  }
  // The runner flushes what the shell wrote before the program starts.
  shell.exitStatus = static_cast<int16_t>(runPipeline(stages));
}

}  // namespace

const BuiltinCommand* findBuiltin(const char* key) {
  size_t length = std::strlen(key);
  if (const BuiltinCommand* command = findInList(key, length)) return command;
  // "__name__": the name between the underscores.
  if (length <= 4 || std::strncmp(key, "__", 2) != 0 || std::strcmp(key + length - 2, "__") != 0)
    return nullptr;
  return findInList(key + 2, length - 4);
}

void addCommand(const BuiltinCommand& command) {
  if (addedCommands == nullptr) addedCommands = new std::deque<BuiltinCommand>;
  ++addedChanges;
  for (BuiltinCommand& added : *addedCommands) {
    if (std::strcmp(added.name, command.name) == 0) {
      added = command;
      return;
    }
  }
  addedCommands->push_back(command);
}

void removeCommand(const char* name) {
  if (addedCommands == nullptr) return;
  ++addedChanges;
  for (size_t i = 0; i < addedCommands->size(); ++i) {
    if (std::strcmp((*addedCommands)[i].name, name) == 0) {
      addedCommands->erase(addedCommands->begin() + static_cast<long>(i));
      return;
    }
  }
}

uint32_t meaningGeneration() {
  // Every count only grows, so the sum changes whenever one of them does.
  return aliasTable.generation() + suffixTable.generation() + subTable.generation() + addedChanges;
}

SegmentRewrite rewriteSegment(String& dst, const String& word, const String& args) {
  String key(word);
  key.mapChars(toLowerAscii);
  String* replacement = aliasTable.getString(key.text());
  if (replacement) {
    Vector argv;
    argv.append(new String(word));
    argv.splitWords(args);
    expandAlias(dst, args, argv, *replacement);
    return SegmentRewrite::Alias;
  }
  if (suffixCommand(dst, args, word.text(), "") == SuffixRewrite::Written)
    return SegmentRewrite::Suffix;
  dst.append(word).append(' ').append(args);
  return SegmentRewrite::Written;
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
  if ((meaning.sub = static_cast<BufferedShell*>(subTable.get(key.text()))) != nullptr)
    meaning.meaning = Meaning::Sub;
}

int runCommand(Shell& shell, const Pipeline& pipeline, const CommandWord* known) {
  if (pipeline.segments.empty()) return 0;
  CommandFiles files(shell);
  ExpandedSegment head(shell, pipeline.segments[0], known != nullptr ? &known->cut : nullptr);
  CommandWord found;
  if (known == nullptr) {
    resolveCommandWord(head.command.word, found);
    known = &found;
  }
  const String& word = head.command.word;
  switch (known->meaning) {
    case Meaning::Brace: {
      String written, rest;
      pipeline.text.splitWord(written, rest);
      return defineBraceSub(shell, word, rest);
    }
    case Meaning::Builtin: {
      const BuiltinCommand& command = *known->builtin;
      int result = runInShell(shell, pipeline, head, command,
                              [&](const String& args) { return command.function(shell, args); });
      return result != 0 ? -1 : 0;
    }
    case Meaning::Sub: {
      // Held: a backquoted command that the call's arguments run may
      // define the sub anew.
      SubHold hold(*known->sub);
      runInShell(shell, pipeline, head, SubCall, [&](const String& args) {
        callSub(hold.body(), shell, word, args);
        return 0;
      });
      return 0;
    }
    default:
      runExternal(shell, pipeline, head);
      return 0;
  }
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

SuffixRewrite suffixCommand(String& dst, const String& args, const char* word,
                            const char* prefix) {
  int dot = findLastOf(word, "/\\.");
  if (dot < 0 || word[dot] != '.') return SuffixRewrite::None;
  String extension;
  unquote(word + dot + 1, extension);
  extension.mapChars(toLowerAscii);
  String* command = suffixTable.getString(extension.text());
  if (!command) return SuffixRewrite::None;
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
  return SuffixRewrite::Written;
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
