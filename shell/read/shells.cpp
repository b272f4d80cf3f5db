#include "shell/read/shells.h"

#include <cstring>
#include <new>

#include "base/braces.h"
#include "base/scan.h"
#include "shell/name_tables.h"
#include "editor/history.h"
#include "platform/host.h"
#include "shell/plan/statement.h"
#include "shell/session.h"

int16_t nestingDepth = 0;

static const int16_t NestingLimit = 50;

const String& emptyArgument() {
  static const String empty;
  return empty;
}

// ---- Shell -----------------------------------------------------------------

Shell::Shell(Shell* parentShell)
    : out(new StdioWriter(stdout)),
      err(new StdioWriter(stderr)),
      in(new StdioReader(stdin)),
      parent(parentShell),
      sharedSession(parentShell != nullptr ? &parentShell->session() : nullptr) {}

Shell::~Shell() {
  delete out;
  delete err;
  delete in;
}

Session& Shell::session() {
  if (sharedSession == nullptr) {
    ownSession.reset(new Session);
    sharedSession = ownSession.get();
  }
  return *sharedSession;
}

void Shell::replaceOut(Writer* w) {
  if (w == out) return;
  delete out;
  out = w;
}

void Shell::replaceErr(Writer* w) {
  if (w == err) return;
  delete err;
  err = w;
}

void Shell::pushPrompt(const char* text) { appendText(prompts, text); }

void Shell::popPrompt() { delete prompts.removeAt(prompts.count() - 1); }

const String* Shell::topPrompt() const { return prompts.stringAt(prompts.count() - 1); }

// ---- OneLineShell ----------------------------------------------------------

OneLineShell::OneLineShell(Shell* parentShell, const String& text)
    : Shell(parentShell), line(text) {}

int OneLineShell::readLine(String& next) {
  if (line.empty()) return -1;
  next = line;
  line.release();
  return next.length();
}

int OneLineShell::atEnd() {
  if (!line.empty()) return 0;
  return parent ? parent->atEnd() : 1;
}

// ---- ScriptShell -----------------------------------------------------------

ScriptShell::ScriptShell(const char* fileName) : Shell(nullptr), source(fileName) {}

int ScriptShell::readLine(String& line) { return ::readLine(source, line); }

int ScriptShell::atEnd() { return source.atEnd(); }

int ScriptShell::setLabel(const String& name) {
  fpos_t position;
  if (source.file() == nullptr || fgetpos(source.file(), &position) != 0) return -1;
  auto* label = new LabelPosition(position);
  if (labels.put(name, label) != 0) delete label;
  return 0;
}

// The label a statement defines (":name", trimmed), or empty.
static String labelOf(String statement) {
  statement.trim();
  if (statement[0] != ':') return String();
  String name(statement.text() + 1);
  return name.trim();
}

// Back to a position read before. The end-of-file state goes with it:
// fsetpos drops it, and clearerr for a C library whose fsetpos keeps it
// (wine's), where the script would otherwise end at the next line.
static void rewindTo(FILE* file, const fpos_t& position) {
  fsetpos(file, &position);
  clearerr(file);
}

// Reads statements on from where the shell stands until one defines the
// label `name`, filing each label passed on the way: true when found. A
// statement's here-documents are read with it, so that no line of theirs
// is taken for a label.
static bool searchLabel(Shell& shell, const String& name) {
  String statement;
  while (getStatement(shell, statement) >= 0) {
    String label = labelOf(statement);
    if (label.empty() && !readDocuments(shell, statement, nullptr)) break;
    statement.release();
    if (label.empty()) continue;
    shell.setLabel(label);
    if (label == name) return true;
  }
  return false;
}

int ScriptShell::gotoLabel(const String& name) {
  FILE* file = source.file();
  if (file == nullptr) return 0;
  if (auto* known = static_cast<LabelPosition*>(labels.get(name.text()))) {
    // fsetpos also drops a pushed-back Ctrl-Z and the end-of-file state.
    rewindTo(file, known->position);
    return 0;
  }
  fpos_t start;
  if (fgetpos(file, &start) != 0) return 0;
  if (!searchLabel(*this, name)) rewindTo(file, start);
  return 0;
}

const String* ScriptShell::argv(int i) {
  const String* arg = args.stringAt(i);
  return arg ? arg : &emptyArgument();
}

void ScriptShell::shift() { delete args.removeAt(0); }

int ScriptShell::addArgument(const Object& value) {
  Object* copy = value.clone();
  if (copy == nullptr) return -1;
  if (args.append(copy) != 0) {
    delete copy;
    return -1;
  }
  return 0;
}

// ---- TextScriptShell -------------------------------------------------------

namespace {

// A label's place in a text: the offset of the line after it.
class TextPosition : public Object {
 public:
  explicit TextPosition(int at) : offset(at) {}
  int offset;
};

}  // namespace

int TextScriptShell::readLine(String& line) {
  line.release();
  if (atEnd()) return -1;
  const char* start = text.text() + next;
  const char* end = std::strchr(start, '\n');
  const int length = end != nullptr ? static_cast<int>(end - start) : text.length() - next;
  next += length + (end != nullptr ? 1 : 0);
  // The stretches between CRs, each appended whole.
  const char* stop = start + length;
  for (const char* run = start; run < stop;) {
    const char* cr = static_cast<const char*>(std::memchr(run, '\r', static_cast<size_t>(stop - run)));
    const char* runEnd = cr != nullptr ? cr : stop;
    line.append(run, static_cast<int>(runEnd - run));
    run = runEnd + 1;
  }
  return line.length();
}

int TextScriptShell::setLabel(const String& name) {
  auto* label = new TextPosition(next);
  if (labels.put(name, label) != 0) delete label;
  return 0;
}

int TextScriptShell::gotoLabel(const String& name) {
  if (auto* known = static_cast<TextPosition*>(labels.get(name.text()))) {
    next = known->offset;
    return 0;
  }
  const int start = next;
  if (!searchLabel(*this, name)) next = start;
  return 0;
}

// A built-in whose pipe lost its reader ends with all it runs.
bool Shell::stopRequested() {
  return host::endRequested() || host::interruptPending() || pipeFeedEnded();
}

// ---- The main loop ---------------------------------------------------------

CallerStreams::CallerStreams(Shell& nested, Shell& caller)
    : shell(nested), out(nested.out), err(nested.err), session(nested.sharedSession) {
  nested.out = caller.out;
  nested.err = caller.err;
  nested.exitStatus = caller.exitStatus;
  nested.sharedSession = &caller.session();
}

CallerStreams::~CallerStreams() {
  shell.out = out;
  shell.err = err;
  shell.sharedSession = session;
}

NestingLevel::NestingLevel(const char* what, Writer& messages)
    : refused_(nestingDepth >= NestingLimit) {
  if (refused_) {
    messages.write("!!! too deep nesting ").write(what).write(" !!!\n");
    return;
  }
  ++nestingDepth;
}

NestingLevel::~NestingLevel() {
  if (!refused_) --nestingDepth;
}

StatementOutcome Shell::runNextStatement() {
  String statement;
  if (getStatement(*this, statement) < 0) return StatementOutcome::Ended;
  statementBegins(statement);
  const int result = runStatement(statement);
  statementEnded();
  return result == -1 ? StatementOutcome::Stopped : StatementOutcome::Ran;
}

int Shell::runStatement(const String& statement) { return executeStatement(*this, statement); }

namespace {

// Statements in a row that may run out of memory before the shell gives
// up: when even reading the next one fails, there is no going on.
const int OutOfMemoryLimit = 3;

}  // namespace

void reportOutOfMemory(Writer& messages) { messages.write("out of memory\n"); }

// A statement that runs out of memory is dropped with the message, what
// it had begun undone on the way out (its files, handles and streams go
// with their owners; its prompts are taken back), and the shell goes on.
int runShell(Shell& shell) {
  NestingLevel level;
  if (level.refused()) return -1;
  int failedInARow = 0;
  while (!shell.stopRequested()) {
    const int prompts = shell.prompts.count();
    StatementOutcome outcome = StatementOutcome::Ran;
    try {
      outcome = shell.runNextStatement();
      failedInARow = 0;
    } catch (const std::bad_alloc&) {
      reportOutOfMemory();
      while (shell.prompts.count() > prompts) shell.popPrompt();
      shell.exitStatus = 1;
      if (++failedInARow >= OutOfMemoryLimit) break;
    }
    if (outcome != StatementOutcome::Ran) break;
  }
  return 0;
}

// Reads lines into `pending` until one is neither blank nor a comment:
// 0, or 1 when the input held the statement prepared (a stored statement is
// looked at the same way); negative at the end.
static int readFirstLine(Shell& shell) {
  for (;;) {
    bool prepared = shell.readPrepared(shell.pending) > 0;
    if (!prepared) {
      int result = shell.readLine(shell.pending);
      if (result < 0) {
        shell.pending.release();
        return result;
      }
    }
    shell.pending.trim();
    if (!shell.pending.empty() && shell.pending[0] != '#') return prepared ? 1 : 0;
    shell.pending.release();
  }
}

// "!" references in `line`, resolved against the shell's own history or,
// for a shell without one (eval at the prompt), its parent's. Only the own
// history records the result, as the entry of the line just read. False
// when the line is to be dropped (or, the first line of a statement, was
// taken back to be read first: corrected after a failed reference, read
// over after an expansion).
[[nodiscard]] static bool expandHistoryReferences(Shell& shell, String& line, bool firstLine) {
  if (!switchSet(Switch::History)) return true;
  History* own = shell.history();
  History* history = own;
  if (history == nullptr && shell.parent != nullptr) history = shell.parent->history();
  if (history == nullptr) return true;
  String expanded;
  if (expandHistory(*history, line, expanded) != 0) {
    conErr.write(expanded.text());
    if (own != nullptr) own->dropNewest();
    if (firstLine) shell.takeBack(line, true);
    return false;
  }
  if (own != nullptr) {
    // The line typed is not kept: the one it comes back as is, once run.
    if (firstLine && expanded != line && shell.takeBack(expanded, false)) {
      own->dropNewest();
      return false;
    }
    own->setEntry(-1, expanded);
    own->dropDuplicate();
  }
  line = expanded;
  return true;
}

// An odd number of double quotes: the text ends inside a quoted part.
static bool opensQuote(const String& text) {
  Scanner scan(text.text(), false);
  while (!scan.atEnd()) scan.next();
  return scan.quotes().insideQuotes();
}

bool braceExpansionChanges(const String& statement) {
  String expanded(statement);
  // Too large: the line read again says so.
  if (expandBracesInLine(expanded) != 0) return true;
  String trimmed(statement);
  return expanded.trim() != trimmed.trim();
}

bool quoteContinues(const String& statement) {
  return switchSet(Switch::Multilinequote) && opensQuote(statement);
}

// The prompt for the line that continues `pending`, or null when it is
// complete; a trailing "^" is removed here.
static const char* continuationPrompt(String& pending) {
  if (quoteContinues(pending)) return "quote>";
  if (!pending.endsWithChar('^')) return nullptr;
  pending.eraseLast();
  return "more>";
}

enum class PreparedLine {
  Ready,    // a statement can be split off
  Dropped,  // the line is not run (after a message)
  Ended,    // the input ended within it: the unfinished statement is lost
};

// Expands the new line and joins continuation lines to it.
[[nodiscard]] static PreparedLine prepareLine(Shell& shell) {
  // Each line read is expanded once, before it joins the lines before it:
  // what an expansion produced is never expanded again.
  String line(shell.pending);
  shell.pending.release();
  for (bool first = true;; first = false) {
    if (!expandHistoryReferences(shell, line, first)) {
      shell.pending.release();
      return PreparedLine::Dropped;
    }
    if (switchSet(Switch::Bracexp) && expandBracesInLine(line) != 0) {
      conErr.write("brace expansion too large.\n");
      shell.pending.release();
      return PreparedLine::Dropped;
    }
    line.trim();
    if (!first) shell.pending.append('\n');
    shell.pending.append(line);
    const char* prompt = continuationPrompt(shell.pending);
    if (prompt == nullptr) return PreparedLine::Ready;
    shell.pushPrompt(prompt);
    int result = shell.readLine(line);
    shell.popPrompt();
    if (result < 0) {
      shell.pending.release();
      return PreparedLine::Ended;
    }
    line.trim();
  }
}

// A rest longer than this is not copied for each statement split off it.
static const int LongRest = 4096;

static void splitPending(Shell& shell, String& statement) {
  if (shell.pendingStart > shell.pending.length()) shell.pendingStart = 0;
  int rest = splitStatementAt(shell.pending, shell.pendingStart, statement);
  if (shell.pending.length() - rest > LongRest) {
    shell.pendingStart = rest;
    return;
  }
  shell.pending.assign(shell.pending.text() + rest);
  shell.pendingStart = 0;
}

int getStatement(Shell& shell, String& statement) {
  if (shell.pending.empty()) {
    shell.pendingStart = 0;
    int result = readFirstLine(shell);
    if (result < 0) return result;
    PreparedLine prepared = result == 1 ? PreparedLine::Ready : prepareLine(shell);
    if (prepared == PreparedLine::Ended) return -1;
    if (prepared == PreparedLine::Dropped) return 0;
  }
  splitPending(shell, statement);
  return 0;
}

bool readDocuments(Shell& shell, const String& statement, std::vector<String>* lines) {
  std::vector<String> endWords;
  documentEndWords(statement, endWords);
  for (const String& endWord : endWords) {
    String prompt(endWord);
    prompt.append(">");
    shell.pushPrompt(prompt.text());
    String line;
    int result;
    while ((result = shell.readLine(line)) >= 0) {
      if (lines != nullptr) lines->push_back(line);
      if (line == endWord) break;
    }
    shell.popPrompt();
    if (result < 0) return false;
  }
  return true;
}
