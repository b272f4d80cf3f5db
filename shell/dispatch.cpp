#include "shell/dispatch.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

void storeBuiltin(const String& key, const BuiltinCommand& command) {
  auto* entry = new BuiltinEntry(command.function, command.arguments);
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
// backquote substitution overflowed (then nothing may run).
int buildStages(Shell& shell, const Pipeline& pipeline, size_t first, const ExpandedSegment& head,
                std::vector<Stage>& stages) {
  for (size_t i = first; i < pipeline.segments.size(); ++i) {
    ExpandedSegment expanded = i == 0 ? head : ExpandedSegment(shell, pipeline.segments[i]);
    if (expanded.blank()) break;
    stages.emplace_back();
    if (buildStage(shell, expanded, stages.back()) != 0) return -1;
  }
  return 0;
}

// The programs on the right of a built-in's pipe run once it has ended,
// reading all it wrote; their status is the shell's exit status.
void finishPipe(Shell& shell, PipeWriter& pipe, const std::vector<Stage>& stages) {
  if (pipe.close() != 0) return;
  shell.exitStatus = static_cast<int16_t>(runPipeline(stages, &pipe.fileName()));
}

// The pipe's file, or null after the C library's message naming the
// command on the right (nothing may run then).
std::unique_ptr<PipeWriter> openPipe(const std::vector<Stage>& stages) {
  std::unique_ptr<PipeWriter> pipe(new PipeWriter);
  if (pipe->isOpen()) return pipe;
  String command(stages.front().command);
  reportSystemError(command.trim().text());
  return nullptr;
}

// A built-in or a sub: `body`(args) runs with the streams its redirections
// and pipe set, and the programs on the right of the pipe run after it.
// The result of body, or 0 when the command was refused.
template <typename Body>
int runInShell(Shell& shell, const Pipeline& pipeline, const ExpandedSegment& head,
               ArgumentText form, Body body) {
  std::vector<Stage> rightSide;
  if (buildStages(shell, pipeline, 1, head, rightSide) != 0) return 0;
  std::unique_ptr<PipeWriter> pipe;
  const bool last = pipeline.segments.size() == 1;
  int result = 0;
  {
    CommandStreams streams(shell);
    if (streams.redirect(head, !rightSide.empty()) != 0) return 0;
    if (!rightSide.empty()) {
      pipe = openPipe(rightSide);
      if (pipe == nullptr) return 0;
      streams.pipeInto(*pipe);
    }
    streams.forceHandles();
    String args;
    if (form == ArgumentText::AsWritten)
      writtenArguments(head, last, args);
    else if (builtinArguments(shell, head, last, args) != 0)
      return 0;
    result = body(args);
  }
  if (pipe != nullptr) finishPipe(shell, *pipe, rightSide);
  return result;
}

void runExternal(Shell& shell, const Pipeline& pipeline, const ExpandedSegment& head) {
  std::vector<Stage> stages;
  if (buildStages(shell, pipeline, 0, head, stages) != 0) return;
  // The runner flushes what the shell wrote before the program starts.
  shell.exitStatus = static_cast<int16_t>(runPipeline(stages));
}

}  // namespace

void registerBuiltins() {
  if (!builtinsPending) return;
  builtinsPending = false;
  for (int i = 0; i < builtinCount; ++i) {
    const BuiltinCommand& command = builtinList[i];
    String key(command.name);
    key.mapChars(toLowerAscii);
    storeBuiltin(key, command);
    key.insert(0, "__", 2).append("__");
    storeBuiltin(key, command);
  }
}

bool rewriteSegment(String& dst, const String& word, const String& args) {
  String key(word);
  key.mapChars(toLowerAscii);
  String* replacement = aliasTable.getString(key.text());
  if (replacement) {
    Vector argv;
    argv.append(new String(word));
    argv.splitWords(args);
    expandAlias(dst, args, argv, *replacement);
    return true;
  }
  if (suffixCommand(dst, args, word.text(), "") == SuffixRewrite::Written) return true;
  dst.append(word).append(' ').append(args);
  return false;
}

int runCommand(Shell& shell, const Pipeline& pipeline) {
  if (pipeline.segments.empty()) return 0;
  CommandFiles files(shell);
  ExpandedSegment head(shell, pipeline.segments[0]);
  const String& word = head.command.word;
  if (word.endsWith("{")) {
    String written, rest;
    pipeline.text.splitWord(written, rest);
    return defineBraceSub(shell, word, rest);
  }
  String key(word);
  key.mapChars(toLowerAscii);
  // A segment that starts with a redirection has no word to look up.
  if (key.empty()) {
    runExternal(shell, pipeline, head);
    return 0;
  }
  if (auto* entry = static_cast<BuiltinEntry*>(builtinTable.get(key.text()))) {
    int result = runInShell(shell, pipeline, head, entry->arguments,
                            [&](const String& args) { return entry->function(shell, args); });
    return result != 0 ? -1 : 0;
  }
  if (auto* sub = static_cast<BufferedShell*>(subTable.get(key.text()))) {
    runInShell(shell, pipeline, head, ArgumentText::Expanded, [&](const String& args) {
      callSub(*sub, shell, word, args);
      return 0;
    });
    return 0;
  }
  runExternal(shell, pipeline, head);
  return 0;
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
