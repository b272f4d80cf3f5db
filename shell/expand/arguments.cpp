#include "shell/expand/arguments.h"

#include <cstdio>
#include <cstring>

#include "base/handles.h"
#include "shell/name_tables.h"
#include "base/paths.h"
#include "platform/host.h"
#include "shell/expand/words.h"
#include "shell/road.h"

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
// into nor take over the streams of the command whose arguments are being
// built: they write to standard output, which is the capture file.
void runCaptured(Shell& shell, const String& command) {
  // The shell's own writers come back however the command ends.
  struct KeptStreams {
    Shell& shell;
    Writer* out;
    Writer* err;
    ~KeptStreams() {
      shell.out = out;
      shell.err = err;
    }
  } kept{shell, shell.out, shell.err};
  StdioWriter capture(stdout);
  StdioWriter errors(stderr);
  shell.out = &capture;
  shell.err = &errors;
  road.runStatements(shell, command);
}

// Runs the command with standard output in the file: 0; NoTemporaryFile
// after the message when the file could not be opened (then nothing runs
// and nothing is redirected); -1 after the message when part of what
// built-ins wrote into it is lost.
int runIntoFile(Shell& shell, const String& command, const String& name) {
  int handle = openFile(name.text(), "w");
  if (handle == -1) {
    reportTemporaryOpenFailure(name);
    return NoTemporaryFile;
  }
  HandleSave output(1);
  int redirected = redirectTo(output, handle);
  closeHandle(handle);
  if (redirected != 0) {
    reportTemporaryOpenFailure(name);
    return NoTemporaryFile;
  }
  clearerr(stdout);
  runCaptured(shell, command);
  bool lost = fflush(stdout) != 0 || ferror(stdout) != 0;
  clearerr(stdout);
  restore(output);
  if (lost) reportTemporaryWriteFailure(name);
  return lost ? -1 : 0;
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
FILE* openDocumentFile(Shell& shell, const TemporaryFile& document) {
  if (!document.created) return nullptr;
  const String& name = document.name;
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

int backquoteLimit() { return switchSet(Switch::Backquote) ? 1024 : 0; }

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
  TemporaryFile file = makeTemporaryFile();
  const String& name = file.name;
  // A name whose file we did not create may be someone else's.
  if (!file.created) {
    reportTemporaryFailure(file);
    return NoTemporaryFile;
  }
  // Output that was cut short gives no words; a file that could not be
  // opened stops the statement.
  int ran = runIntoFile(shell, command, name);
  int result = ran == NoTemporaryFile ? NoTemporaryFile : 0;
  if (ran == 0) result = appendWords(name, limit, out);
  host::removeFile(name.text());
  if (result == 0) out.trim();
  return result;
}

namespace {

// A backquoted command, as written, substituted into `out`; without the
// option the backquotes are text.
int substitutePiece(Shell& shell, const String& written, String& out, const char* overflow) {
  int limit = backquoteLimit();
  if (limit == 0) {
    out.append(written);
    return 0;
  }
  const char* cursor = written.text() + 1;
  int result = substituteCommand(shell, limit, out, cursor);
  if (result == 0 || result == NoTemporaryFile) return result;
  conErr.write(overflow);
  return -1;
}

// Where the rest after the command word starts in piece `i`.
int offsetIn(const WordCut& cut, size_t i) { return i == cut.piece ? cut.offset : 0; }

// The blanks at the end of a built-in's text go when the segment ends the
// pipeline with text (the blank before a "|" stays).
void trimEnd(const ExpandedSegment& segment, bool last, String& args) {
  if (!last || segment.pieces.empty() || !segment.pieces.back().isText()) return;
  int end = args.length();
  while (end > 0 && isWhiteSpace(static_cast<unsigned char>(args[end - 1]))) --end;
  args.truncate(end);
}

// A here-document's file: the program's input for "<<", an argument for
// "<=". 0, or NoTemporaryFile when its file could not be made.
int appendDocument(Shell& shell, const SegmentPiece& document, Stage& stage) {
  String name;
  int result = readHereDocument(shell, document, name);
  if (name.empty()) return result;
  if (document.separator == '<') {
    Redirection input;
    input.handle = 0;
    input.mode = RedirectMode::Read;
    input.target = name;
    stage.redirections.push_back(input);
    return 0;
  }
  stage.command.append(' ');
  // A TEMP with a blank in it must not split the name.
  appendCommandWord(stage.command, name);
  return 0;
}

}  // namespace

namespace {

// The arguments when they are the rest of one text piece without a tilde
// or dots word: that text, without its blanks at the end when the segment
// ends the pipeline, taken at once. False otherwise.
bool plainArguments(const ExpandedSegment& segment, bool last, String& args) {
  const WordCut& cut = segment.command;
  if (cut.piece + 1 != segment.pieces.size() || segment.pieces[cut.piece].kind() != PieceKind::Text)
    return false;
  const String& text = segment.pieces[cut.piece].text;
  const char* rest = text.text() + cut.offset;
  if (std::strpbrk(rest, "~.") != nullptr) return false;
  int length = text.length() - cut.offset;
  if (last)
    while (length > 0 && isWhiteSpace(static_cast<unsigned char>(rest[length - 1]))) --length;
  if (cut.offset == 0 && length == text.length())
    args = text;
  else
    args.assign(rest, length);
  return true;
}

}  // namespace

int builtinArguments(Shell& shell, const ExpandedSegment& segment, bool last, String& args) {
  if (plainArguments(segment, last, args)) return 0;
  args.release();
  const WordCut& cut = segment.command;
  QuoteState quotes = cut.quotes;
  for (size_t i = cut.piece; i < segment.pieces.size(); ++i) {
    const ExpandedPiece& piece = segment.pieces[i];
    if (piece.kind() == PieceKind::Command) {
      int failed = substitutePiece(shell, piece.text, args, "over flow commandline.\n");
      if (failed != 0) return failed;
    } else if (piece.isText()) {
      appendSpecialWords(piece.text.text() + offsetIn(cut, i), quotes, args);
    }
  }
  trimEnd(segment, last, args);
  return 0;
}

void writtenArguments(const ExpandedSegment& segment, bool last, String& args) {
  args.release();
  WordCut cut = segment.cutWord(true);
  for (size_t i = cut.piece; i < segment.pieces.size(); ++i) {
    const ExpandedPiece& piece = segment.pieces[i];
    if (piece.kind() == PieceKind::Redirect && !piece.isText()) continue;
    args.append(piece.written->text.text() + offsetIn(cut, i));
  }
  trimEnd(segment, last, args);
}

namespace {

// True when no step of expandWords changes the text: it holds no
// reference, quote, backquoted command or redirection, no tilde and no
// run of dots.
bool expansionLeaves(const char* text) {
  return std::strpbrk(text, "%$\"'`<>~") == nullptr && std::strstr(text, "...") == nullptr;
}

}  // namespace

int expandWords(Shell& shell, const String& written, String& out) {
  if (expansionLeaves(written.text())) {
    out = written;
    return 0;
  }
  SegmentPieces pieces;
  parseSegment(written.text(), SegmentSyntax{backquoteLimit() != 0, false}, pieces);
  ExpandedSegment segment(shell, pieces);
  out.release();
  QuoteState quotes;
  for (const ExpandedPiece& piece : segment.pieces) {
    if (piece.kind() != PieceKind::Command) {
      appendSpecialWords(piece.text.text(), quotes, out);
    } else if (int failed = substitutePiece(shell, piece.text, out, "over flow commandline.\n")) {
      return failed;
    }
  }
  return 0;
}

int buildStage(Shell& shell, const ExpandedSegment& segment, Stage& stage) {
  const WordCut& cut = segment.command;
  stage.command.release();
  stage.redirections.clear();
  expandPath(stage.command, cut.word.text());
  if (cut.piece < segment.pieces.size()) stage.command.append(' ');
  QuoteState quotes = cut.quotes;
  for (size_t i = cut.piece; i < segment.pieces.size(); ++i) {
    const ExpandedPiece& piece = segment.pieces[i];
    switch (piece.kind()) {
      case PieceKind::Text:
        appendSpecialWords(piece.text.text() + offsetIn(cut, i), quotes, stage.command);
        break;
      case PieceKind::Command:
        if (int failed = substitutePiece(shell, piece.text, stage.command, "Over flow commandline.\n"))
          return failed;
        break;
      case PieceKind::Redirect:
        stage.redirections.push_back(piece.written->redirection);
        stage.redirections.back().target = piece.target;
        break;
      case PieceKind::HereDocument:
        if (appendDocument(shell, *piece.written, stage) != 0) return NoTemporaryFile;
        break;
    }
  }
  return 0;
}

int readHereDocument(Shell& shell, const SegmentPiece& document, String& name) {
  TemporaryFile made = makeTemporaryFile();
  name = made.name;
  FILE* file = openDocumentFile(shell, made);
  if (!made.created) reportTemporaryFailure(made);
  else if (file == nullptr) reportTemporaryOpenFailure(name);
  String prompt(document.endWord);
  prompt.append(">");
  shell.pushPrompt(prompt.text());
  writeDocumentLines(shell, file, document.endWord, document.literal);
  shell.popPrompt();
  // A document that could not be stored whole is dropped; without its
  // file nothing of the statement runs.
  if (file == nullptr) {
    name.release();
    return NoTemporaryFile;
  }
  if (closeTemporaryFile(file, name) != 0) name.release();
  return 0;
}
