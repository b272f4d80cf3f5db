#include "shell/command_line.h"

#include <cstdio>

#include "base/handles.h"
#include "base/name_tables.h"
#include "base/paths.h"
#include "platform/host.h"
#include "shell/expand.h"
#include "shell/statement.h"
#include "shell/text_walk.h"

namespace {

// The text up to the closing backquote; "``" stands for one backquote.
void collectBackquoted(const char*& p, String& command) {
  while (*p) {
    if (*p == '`') {
      if (p[1] != '`') break;
      command.append('`');
      p += 2;
      continue;
    }
    int size = characterSize(p);
    command.append(p, size);
    p += size;
  }
}

// The command runs in the same shell, but its built-ins must neither write
// into nor reset the streams of the command whose arguments are being built.
void runCaptured(Shell& shell, const String& command) {
  Writer* out = shell.out;
  Writer* err = shell.err;
  Reader* in = shell.in;
  shell.out = new StdioWriter(stdout);
  shell.err = new StdioWriter(stderr);
  shell.in = new StdioReader(stdin);
  executeStatement(shell, command);
  delete shell.out;
  delete shell.err;
  delete shell.in;
  shell.out = out;
  shell.err = err;
  shell.in = in;
}

// Runs the command with standard output in the file. False after the
// message when the file could not be opened (then nothing runs and nothing
// is redirected) or when part of what built-ins wrote into it is lost.
bool runIntoFile(Shell& shell, const String& command, const String& name) {
  int handle = openFile(name.text(), "w");
  if (handle == -1) {
    reportTemporaryOpenFailure(name);
    return false;
  }
  HandleSave output(1);
  redirectTo(output, handle);
  closeHandle(handle);
  clearerr(stdout);
  runCaptured(shell, command);
  bool lost = fflush(stdout) != 0 || ferror(stdout) != 0;
  clearerr(stdout);
  restore(output);
  if (lost) reportTemporaryWriteFailure(name);
  return !lost;
}

// Appends the file's words one blank apart; -1 as soon as `out` reaches
// `limit`.
int appendWords(const String& name, int limit, String& out) {
  FileReader reader(name.text());
  bool afterBlank = true;
  for (int c = reader.getChar(); c >= 0; c = reader.getChar()) {
    bool blank = isWhiteSpace(c);
    if (!blank) {
      out.append(static_cast<char>(c));
    } else if (!afterBlank) {
      out.append(' ');
    }
    afterBlank = blank;
    if (out.length() >= limit) return -1;
  }
  return 0;
}

// The end word of a here-document: up to white space outside double quotes;
// the quotes are dropped, and any quote makes the document literal.
void readEndWord(const char*& p, String& word, bool& quoted) {
  bool inQuotes = false;
  quoted = false;
  while (*p && !(isWhiteSpace(static_cast<unsigned char>(*p)) && !inQuotes)) {
    if (*p == '"') {
      inQuotes = !inQuotes;
      quoted = true;
      ++p;
      continue;
    }
    int size = characterSize(p);
    word.append(p, size);
    p += size;
  }
}

// Without a file the lines are read all the same, so that none of them is
// ever run as a command.
void writeDocumentLines(Shell& shell, FILE* file, const String& endWord,
                        bool quoted) {
  String line;
  while (shell.readLine(line) >= 0 && line != endWord) {
    if (file == nullptr) continue;
    if (!quoted) expandVariables(shell, line);
    fputs(line.text(), file);
    if (!line.endsWith("\n")) fputc('\n', file);
  }
}

// The file of a here-document, kept in the shell's list so that it is
// removed after the command; null when it could not be made.
FILE* openDocumentFile(Shell& shell, const String& name) {
  if (!temporaryFileCreated()) return nullptr;
  auto* kept = new String(name);
  if (shell.tempFiles.append(kept) != 0) {
    delete kept;
    host::removeFile(name.text());
    return nullptr;
  }
  return host::openStream(name.text(), "w");
}

}  // namespace

void appendCommandWord(String& out, const String& word) {
  if (findFirstOf(word.text(), " \t") < 0) {
    out.append(word);
    return;
  }
  out.append('"').append(word).append('"');
}

int backquoteLimit() { return optionSet("backquote") ? 1024 : 0; }

int substituteCommand(Shell& shell, int limit, String& out, const char*& cursor) {
  String command;
  collectBackquoted(cursor, command);
  if (command.empty()) {
    out.append('`');
    return 0;
  }
  // The command runs one level deeper, so a command that substitutes
  // itself ends at the nesting limit; the refused level gives no words.
  NestingLevel level;
  if (level.refused()) return 0;
  // redirectTo flushes standard output before it points it at the file.
  String name(temporaryFileName());
  // A name whose file we did not create may be someone else's.
  if (!temporaryFileCreated()) {
    reportTemporaryOpenFailure(name);
    return 0;
  }
  int result = 0;
  if (runIntoFile(shell, command, name)) result = appendWords(name, limit, out);
  host::removeFile(name.text());
  if (result == 0) out.trim();
  return result;
}

namespace {

// A tilde or dots word, a backquote substitution, a here-document or "|&"
// at `p`: 1 when one was handled (`p` is past it), 0 when `p` holds none,
// -1 when a substitution overflowed.
int commandLineConstruct(Shell& shell, String& out, const char* text,
                         const char*& p, bool quoted) {
  bool atWordStart = p == text || isWhiteSpace(static_cast<unsigned char>(p[-1]));
  int special = quoted ? 0 : specialWordLength(p, 0, atWordStart);
  if (special > 0) {
    expandSpecialWord(p, special, out);
    return 1;
  }
  int substituted = substituteAt(shell, out, p, "Over flow commandline.\n");
  if (substituted != 0) return substituted;
  if (!quoted && p[0] == '<' && (p[1] == '<' || p[1] == '=')) {
    readHereDocument(shell, p[1] == '<' ? '<' : ' ', out, p);
    return 1;
  }
  if (p[0] == '|' && p[1] == '&') {
    out.append("2>&1 |");
    p += 2;
    return 1;
  }
  return 0;
}

}  // namespace

int substituteAt(Shell& shell, String& out, const char*& p, const char* overflow) {
  int limit = backquoteLimit();
  if (*p != '`' || limit == 0) return 0;
  ++p;
  if (substituteCommand(shell, limit, out, p) != 0) {
    conErr.write(overflow);
    return -1;
  }
  if (*p == '`') ++p;
  return 1;
}

int buildCommandLine(Shell& shell, String& out, const String& line) {
  String word, rest;
  line.splitWord(word, rest);
  out.release();
  expandPath(out, word.text());
  if (rest.empty()) return 0;
  out.append(' ');
  const char* text = rest.text();
  return walkText(text, "~.`<|", out, [&](const char*& p, bool quoted) {
    return commandLineConstruct(shell, out, text, p, quoted);
  });
}

void readHereDocument(Shell& shell, char separator, String& out,
                      const char*& cursor) {
  cursor += 2;
  String endWord;
  bool quoted;
  readEndWord(cursor, endWord, quoted);
  String name(temporaryFileName());
  FILE* file = openDocumentFile(shell, name);
  if (file == nullptr) reportTemporaryOpenFailure(name);
  String prompt(endWord);
  prompt.append(">");
  shell.pushPrompt(prompt.text());
  writeDocumentLines(shell, file, endWord, quoted);
  shell.popPrompt();
  // A document that could not be stored whole is dropped, as when its
  // file cannot be made.
  if (file == nullptr || closeTemporaryFile(file, name) != 0) return;
  out.append(separator);
  // A TEMP with a blank in it must not split the name.
  appendCommandWord(out, name);
}
