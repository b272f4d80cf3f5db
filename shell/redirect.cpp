#include "shell/redirect.h"

#include <cstdio>

#include "base/programs.h"
#include "shell/command_line.h"
#include "shell/expand.h"
#include "shell/text_walk.h"

namespace {

// Which streams the walk over the arguments pointed elsewhere; a pipe set up
// after the walk gives way to them.
struct StreamChanges {
  bool out = false;
  bool err = false;
};

bool startsWith(const char* p, const char* text) {
  while (*text)
    if (*p++ != *text++) return false;
  return true;
}

// `field` passes everything on to `other`. When `other` already passes
// everything back to `field`, the pair would forward in a circle; as with a
// duplicated handle, `field` then keeps what it had.
void forwardStream(Writer*& field, Writer*& other) {
  auto* forward = dynamic_cast<ForwardWriter*>(other);
  if (forward && forward->target() == &field) return;
  Writer* old = field;
  field = new ForwardWriter(&other);
  delete old;
}

void replaceStream(Writer*& field, Writer* writer) {
  Writer* old = field;
  field = writer;
  delete old;
}

// After "1>" or "2>": "&n" forwards to the other stream, "&-" discards, and
// anything else names a file. False when the file could not be opened.
bool redirectStream(const char*& p, Writer*& field, Writer*& other,
                    char otherDigit) {
  if (p[0] == '&' && p[1] == otherDigit) {
    p += 2;
    forwardStream(field, other);
    return true;
  }
  if (p[0] == '&' && p[1] == '-') {
    p += 2;
    replaceStream(field, new NullWriter);
    return true;
  }
  Writer* writer = openRedirection(p);
  if (!writer) return false;
  replaceStream(field, writer);
  return true;
}

// After "1>" or "2>": false (after the message) when the target failed.
bool redirectDigitForm(const char*& p, Writer*& field, Writer*& other,
                       char otherDigit, const char* failure) {
  p += 2;
  if (redirectStream(p, field, other, otherDigit)) return true;
  conErr.write(failure);
  return false;
}

// One operator at `p`, outside double quotes: 1 when it was handled, 0 when
// `p` holds no operator, -1 when the command must not run.
int redirectOperator(Shell& shell, const char*& p, bool piped,
                     StreamChanges& changes) {
  if (p[0] == '>') {
    ++p;
    Writer* writer = openRedirection(p);
    if (!writer) {
      conErr.write("can't redirect stdout.\n");
      return -1;
    }
    replaceStream(shell.out, writer);
    changes.out = true;
    return 1;
  }
  if (startsWith(p, "1>")) {
    if (piped) {
      conErr.write("ambigous redirect.\n");
      return -1;
    }
    changes.out = true;
    return redirectDigitForm(p, shell.out, shell.err, '2',
                             "can't redirect stdout.\n") ? 1 : -1;
  }
  if (startsWith(p, "2>")) {
    changes.err = true;
    return redirectDigitForm(p, shell.err, shell.out, '1',
                             "can't redirect stderr.\n") ? 1 : -1;
  }
  return 0;
}

// A tilde or dots word, an operator or a backquote substitution at `p`:
// 1 when one was handled (`p` is past it), 0 when `p` holds none, -1 when
// the command must not run.
int argumentConstruct(Shell& shell, String& argsOut, const char* text,
                      const char*& p, bool quoted, bool piped,
                      StreamChanges& changes) {
  bool atWordStart = p == text || isWhiteSpace(static_cast<unsigned char>(p[-1]));
  int special = specialWordLength(p, quoted, atWordStart);
  if (special > 0) {
    expandSpecialWord(p, special, argsOut);
    return 1;
  }
  if (!quoted) {
    int handled = redirectOperator(shell, p, piped, changes);
    if (handled != 0) return handled;
  }
  return substituteAt(shell, argsOut, p, "over flow commandline.\n");
}

// The walk over the command's own text; 0, or -1 when it must not run.
int walkArguments(Shell& shell, String& argsOut, const char* text, bool piped,
                  StreamChanges& changes) {
  return walkText(text, ">12`~.", argsOut, [&](const char*& p, bool quoted) {
    return argumentConstruct(shell, argsOut, text, p, quoted, piped, changes);
  });
}

// The pipe is set up after the walk, so that a command that is refused
// never starts the command on the right. A redirection of `out` in the walk
// replaces the pipe at once, which runs that command with empty input.
int connectPipe(Shell& shell, String target, const StreamChanges& changes) {
  bool mergeErrors = target.startsWith("&");
  if (mergeErrors) target.eraseFirst();
  auto* pipe = new PipeWriter(target);
  if (!pipe->isOpen()) {
    reportSystemError(target.trim().text());
    delete pipe;
    return -1;
  }
  if (changes.out) {
    delete pipe;
  } else {
    replaceStream(shell.out, pipe);
  }
  if (mergeErrors && !changes.err) forwardStream(shell.err, shell.out);
  return 0;
}

}  // namespace

int applyRedirections(Shell& shell, String& argsOut, const String& args) {
  String own, target;
  args.splitAt("|", own, target);
  bool piped = !target.empty();
  argsOut.release();
  StreamChanges changes;
  if (walkArguments(shell, argsOut, own.text(), piped, changes) != 0) return -1;
  return piped ? connectPipe(shell, target, changes) : 0;
}

Writer* openRedirection(const char*& cursor) {
  String name;
  const char* mode = readOutputTarget(cursor, name);
  if (name.empty()) {
    conErr.write("syntax error near unexpected token `newline'\n");
    return nullptr;
  }
  auto* writer = new HandleWriter(name.text(), mode);
  if (writer->handleValue() == -1) {
    reportSystemError(name.text());
    delete writer;
    return nullptr;
  }
  return writer;
}
