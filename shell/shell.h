// The shell every phase of a line works in: its streams, exit status,
// prompts and the rest of the line read; the kinds that supply lines are
// read/shells.h and read/bodies.h (which also define these members).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/dictionary.h"
#include "base/reader.h"
#include "base/writer.h"

class History;
struct Session;

// What running the next statement of a shell came to.
enum class StatementOutcome {
  Ran,      // the shell goes on
  Stopped,  // a command stopped the shell (exit, say)
  Ended,    // the input ended: there was no statement
};

class Shell : public Object {
 public:
  explicit Shell(Shell* parent = nullptr);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell() override;

  // The next raw line into `line`: its length, or negative at the end.
  virtual int readLine(String& line) = 0;
  // 1 with the next statement in `statement` when the input holds it
  // prepared already (a stored body line: read, expanded and joined with
  // its continuation lines when it was stored); 0 when the next input is
  // a raw line for readLine. The shells that read lines say 0.
  virtual int readPrepared(String&) { return 0; }
  // Reads and runs the next statement (getStatement, runStatement).
  virtual StatementOutcome runNextStatement();
  // Runs a statement that runNextStatement read (executeStatement): -1
  // when it stops the shell.
  virtual int runStatement(const String& statement);
  virtual History* history() { return nullptr; }
  virtual int atEnd() = 0;
  virtual Shell* usable() { return atEnd() ? nullptr : this; }
  virtual int setLabel(const String&) { return -1; }
  virtual int gotoLabel(const String&) { return -1; }
  virtual int argc() { return 0; }
  virtual const String* argv(int) { return nullptr; }
  virtual void shift() {}
  virtual const char* className() = 0;
  // Asked before every statement: true when this shell is to stop, because
  // the shell is to end (SIGHUP, SIGTERM, a terminal that hung up) or an
  // interrupt (Ctrl-C) stops the work begun at the prompt. The prompt's own
  // shell takes an interrupt and goes on.
  virtual bool stopRequested();
  // A line that its history references changed, as expanded, before it
  // runs (`failed` false), or the line as typed when a reference in it
  // failed (`failed` true): true when the shell takes it back to be read
  // and edited as its next line (at the prompt: a failed line always, an
  // expanded one with the option "histverify").
  virtual bool takeBack(const String&, bool /*failed*/) { return false; }
  // Around the run of each statement that runNextStatement read: told
  // before it runs and after it has ended.
  virtual void statementBegins(const String&) {}
  virtual void statementEnded() {}

  // Replace out or err, deleting what they held.
  void replaceOut(Writer* w);
  void replaceErr(Writer* w);

  // Continuation and block prompts; the last element is the top.
  void pushPrompt(const char* text);
  void popPrompt();
  const String* topPrompt() const;

  // What of the current line is not yet returned as statements: `pending`
  // from `pendingStart` on. A long rest keeps its line and moves the start,
  // so that a line of many statements costs its length, not its length
  // squared; a short rest is `pending` itself, from 0.
  String pending;
  int pendingStart = 0;
  // Here-document files of the command being run; all removed after it.
  Vector tempFiles;
  Writer* out;
  Writer* err;
  Reader* in;
  int16_t exitStatus = 0;
  // The exit code that "exit N" asked for as it stopped this shell (N's
  // low 8 bits); -1 when no exit with a number ran. Only the outermost
  // shell's is the program's exit code.
  int exitCode = -1;
  Shell* parent;
  Vector prompts;

  // The session this shell works in: the one it was handed (joinSession),
  // else its parent's, else one of its own (a shell started alone, as a
  // test starts one). A body runs in its caller's (CallerStreams).
  Session& session();
  void joinSession(Session& shared) { sharedSession = &shared; }

 private:
  Session* sharedSession;
  std::unique_ptr<Session> ownSession;
  friend class CallerStreams;
};

// The exit code of a status: its low 8 bits (a killed program's 128 plus
// the signal number stays whole). A program that could not start at all
// left 127 (NotStarted), as a POSIX shell's "not found" does; so does any
// negative status.
inline int exitCodeOf(int16_t status) { return status < 0 ? 127 : status & 0xFF; }

// "out of memory" on the error stream: an allocation failed, and what
// needed it did not run.
void reportOutOfMemory(Writer& messages = conErr);

// While it lives, `nested` writes where `caller` writes: its out and err
// are the caller's writers (not its own), so a body, a sourced script or an
// evaluated line goes where the command that runs it was redirected. The
// nested shell's own writers come back afterwards. It also starts from
// the caller's exit status, so "if errorlevel" and %ERRORLEVEL% in a body
// see the status of the command before it, and works in the caller's
// session.
class CallerStreams {
 public:
  CallerStreams(Shell& nested, Shell& caller);
  ~CallerStreams();
  CallerStreams(const CallerStreams&) = delete;
  CallerStreams& operator=(const CallerStreams&) = delete;

 private:
  Shell& shell;
  Writer* out;
  Writer* err;
  Session* session;
};

extern int16_t nestingDepth;

// One more level of commands running one inside another, held while the
// object lives: every shell loop, every backquoted command and every
// statement that if runs counts, on one counter. The limit refuses the
// 51st level (after "!!! too deep nesting " `what` " !!!" on `messages`);
// it then holds nothing.
class NestingLevel {
 public:
  explicit NestingLevel(const char* what = "shell", Writer& messages = conErr);
  ~NestingLevel();
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  bool refused() const { return refused_; }

 private:
  bool refused_;
};

// The empty text argv returns past the last argument.
const String& emptyArgument();
