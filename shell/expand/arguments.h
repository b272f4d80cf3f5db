// Preparing what a command gets: a built-in's argument text, a program's
// DOS command line and redirections, backquote substitution and
// here-documents.
#pragma once

#include "base/programs.h"
#include "shell/expand/words.h"
#include "shell/shell.h"

// Appends `word` to a command line, in double quotes when it holds a blank
// or a tab, so that it stays one word.
void appendCommandWord(String& out, const String& word);
// 1024 when the option "backquote" is set, else 0 (backquotes are text).
int backquoteLimit();
// Runs the command between backquotes (the cursor stands after the opening
// one) and appends its output as one line of words; leaves the cursor on the
// closing backquote. 0, -1 when `out` reached `limit`, or NoTemporaryFile
// after its message when the file for its output could not be made.
int substituteCommand(Shell& shell, int limit, String& out, const char*& cursor);
// A built-in's argument text: the segment after its command word, without
// the output redirections, its backquoted commands run and its tilde and
// dots words expanded. Blanks before it are dropped, and after it too when
// the segment ends the pipeline. 0, -1 after "over flow commandline.", or
// NoTemporaryFile (nothing may run).
int builtinArguments(Shell& shell, const ExpandedSegment& segment, bool last, String& args);
// The same text as written, for a built-in that expands it itself.
void writtenArguments(const ExpandedSegment& segment, bool last, String& args);
// Expands a text as a built-in's argument text is expanded: variables,
// backquoted commands, tilde and dots words. 0, or -1 after the overflow
// message, or NoTemporaryFile.
int expandWords(Shell& shell, const String& written, String& out);
// A program's stage: its command word as a path, the rest with backquoted
// commands run, tilde and dots words and here-documents, the redirections
// in their list. 0, or -1 after "Over flow commandline.", or NoTemporaryFile
// when a temporary file (a backquote's, a here-document's) could not be
// made; nothing may run then.
int buildStage(Shell& shell, const ExpandedSegment& segment, Stage& stage);
// Reads a here-document's lines from the shell into a temporary file that
// the shell removes after the command, whose name `name` receives. The
// lines are read all the same when there is no file, so none of them runs
// as a command. 0, with `name` empty when part of the document was lost
// (after the message); NoTemporaryFile when the file could not be made.
int readHereDocument(Shell& shell, const SegmentPiece& document, String& name);
