// if, else, endif, goto, shift, eval, exit and source.
//
// Blocks are not parsed ahead: if decides at once, and a block that is not
// to run is read and dropped right there by the command that starts the
// skipping. The shell's prompt stack ties if, else and endif together, so
// an interactive user sees which branch the next lines belong to.
#include <cstdint>
#include <cstring>

#include "base/dir_iterator.h"
#include "base/path_search.h"
#include "base/paths.h"
#include "base/scan.h"
#include "commands/builtins.h"
#include "editor/history.h"
#include "shell/expand/arguments.h"
#include "shell/plan/statement.h"
#include "shell/read/shells.h"
#include "shell/tables.h"

namespace {

const char* const ThenPrompt = "then>";
const char* const SkipThenPrompt = "skip:then>";
const char* const ElsePrompt = "else>";
const char* const SkipElsePrompt = "skip:else>";

// if runs a statement inside the command that runs if, so an if that runs
// an if ... on one line nests without a shell of its own: it counts as a
// level of nesting, to stop long before the stack runs out.
int runNested(Shell& shell, const String& statement) {
  NestingLevel level("if", *shell.err);
  if (level.refused()) return 0;
  return executeStatement(shell, statement);
}

// A statement run inside a block: only a stop (exit) matters to the caller.
int runInBlock(Shell& shell, const String& statement) {
  return runNested(shell, statement) == -1 ? -1 : 0;
}

// The classes of statements that skipping looks at; each is told by how
// the trimmed statement begins or ends, ASCII case ignored.
bool isEndifLine(const String& s) { return s.startsWithNoCase("endif"); }
bool isElseLine(const String& s) { return s.startsWithNoCase("else"); }
bool isOpeningLine(const String& s) {
  return s.startsWithNoCase("if") && s.endsWithNoCase("then");
}

void replaceTopPrompt(Shell& shell, const char* prompt) {
  shell.popPrompt();
  shell.pushPrompt(prompt);
}

// Drops statements up to the endif that closes the block (nested blocks
// whole). With `stopAtElse`, an else at the outer level ends the skipping
// too and runs the text after its word. -1 when the input ends first.
int skipBlock(Shell& shell, const char* prompt, bool stopAtElse) {
  shell.pushPrompt(prompt);
  int depth = 0;
  String statement;
  for (;;) {
    statement.release();
    if (getStatement(shell, statement) < 0 || !readDocuments(shell, statement, nullptr)) {
      shell.popPrompt();
      return -1;
    }
    statement.trim();
    if (isEndifLine(statement)) {
      if (depth == 0) {
        shell.popPrompt();
        return 0;
      }
      --depth;
    } else if (stopAtElse && depth == 0 && isElseLine(statement)) {
      replaceTopPrompt(shell, ElsePrompt);
      String word, rest;
      statement.splitWord(word, rest);
      return rest.empty() ? 0 : runInBlock(shell, rest);
    } else if (isOpeningLine(statement)) {
      ++depth;
    }
  }
}

// The C atoi reading of a number kept in 16 bits, as the comparisons of if
// see it: digits past the range wrap.
int16_t readNumber16(const String& text) {
  const char* p = text.text();
  while (isWhiteSpace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint16_t value = 0;
  for (; isDecimalDigit(static_cast<unsigned char>(*p)); ++p)
    value = static_cast<uint16_t>(value * 10 + (*p - '0'));
  if (negative) value = static_cast<uint16_t>(-value);
  return static_cast<int16_t>(value);
}

struct NumberTest {
  const char* name;
  bool (*holds)(int16_t left, int16_t right);
};

const NumberTest numberTests[] = {
    {"-eq", [](int16_t a, int16_t b) { return a == b; }},
    {"-ne", [](int16_t a, int16_t b) { return a != b; }},
    {"-lt", [](int16_t a, int16_t b) { return a < b; }},
    {"-gt", [](int16_t a, int16_t b) { return a > b; }},
    {"-le", [](int16_t a, int16_t b) { return a <= b; }},
    {"-ge", [](int16_t a, int16_t b) { return a >= b; }},
};

const NumberTest* findNumberTest(const String& op) {
  for (const NumberTest& test : numberTests)
    if (op.compareNoCase(test.name) == 0) return &test;
  return nullptr;
}

// A word of if's condition: as written, and expanded as an argument is.
// Only the written word can be a keyword or an operator ("not", "exist",
// "==", "-lt" ...): what a value brings is data, a word to compare, and
// a blank in it stays inside the word.
struct ConditionWord {
  String written;
  String value;
  bool is(const char* keyword) const { return written.compareNoCase(keyword) == 0; }
};

// The words of if's condition, read one at a time from its argument text
// as written; the statement after the condition stays as written, so it
// is expanded once, when it runs.
class ConditionWords {
 public:
  ConditionWords(Shell& runner, const String& written) : shell(runner), rest(written) {}
  ConditionWord next() {
    ConditionWord word;
    rest.splitWord(word.written, rest, backquoteLimit() != 0);
    word.value = expand(word.written);
    return word;
  }
  // A written text, expanded (empty after the overflow message).
  String expand(const String& written) {
    String value;
    if (expandWords(shell, written, value) != 0) overflowed = true;
    return value;
  }
  // The text after the words read.
  const String& remaining() const { return rest; }
  bool overflowed = false;

 private:
  Shell& shell;
  String rest;
};

enum class Truth { False, True, SyntaxError };

Truth truthOf(bool holds) { return holds ? Truth::True : Truth::False; }

// "left op right" with the operator in a word of its own (or, as "==x",
// carrying the right operand).
Truth compareWords(Shell& shell, const String& left, ConditionWords& words) {
  ConditionWord op = words.next();
  const String& written = op.written;
  if (written.startsWith("==") && written != "==")
    return truthOf(left == words.expand(String(written.text() + 2)));
  String right = words.next().value;
  if (op.is("==") || op.is("=")) return truthOf(left == right);
  if (op.is("!=")) return truthOf(left != right);
  if (const NumberTest* test = findNumberTest(written))
    return truthOf(test->holds(readNumber16(left), readNumber16(right)));
  shell.err->write(op.value.text()).write(": Syntax Error\n");
  return Truth::SyntaxError;
}

// The first "==" of a written word outside its backquoted commands (whose
// own text is theirs), or null.
const char* findEquals(const String& written) {
  Scanner scan(written.text(), backquoteLimit() != 0, false);
  while (!scan.atEnd()) {
    if (scan.opensCommand()) {
      scan.skipCommand();
      continue;
    }
    if (std::strncmp(scan.position(), "==", 2) == 0) return scan.position();
    scan.next();
  }
  return nullptr;
}

// The condition that starts with `word`; it reads further words as it
// needs them.
[[nodiscard]] Truth testCondition(Shell& shell, const ConditionWord& word, ConditionWords& words) {
  if (word.is("exist")) {
    String name;
    unquote(words.next().value.text(), name);
    return truthOf(pathMissing(name.text()) == 0);
  }
  if (word.is("errorlevel")) return truthOf(shell.exitStatus >= readNumber16(words.next().value));
  const char* equals = findEquals(word.written);
  if (equals == nullptr) return compareWords(shell, word.value, words);
  String left = words.expand(String(word.written.text(), static_cast<int>(equals - word.written.text())));
  left.trim();
  String right = equals[2] == '\0' ? words.next().value : words.expand(String(equals + 2));
  return truthOf(left == right);
}

// source -h FILE: every line of the file joins the shell's history, when
// it has one (only the interactive shell does).
int loadHistoryFile(Shell& shell, const String& rest) {
  String name;
  unquote(rest.text(), name);
  FileReader file(name.text());
  if (file.file() == nullptr) {
    writeName(*shell.err, name.text()).write(": no such file or directory.\n");
    return 0;
  }
  if (History* history = shell.history()) history->loadFrom(file);
  return 0;
}

bool isDirectory(const String& name) {
  const uint32_t DirectoryAttribute = 0x10;
  FileStatus* status = fileStatus(name);
  bool directory = status != nullptr && (status->attributes & DirectoryAttribute) != 0;
  delete status;
  return directory;
}

}  // namespace

// The argument text comes as written (less its redirections): only the
// words of the condition are expanded here.
int builtinIf(Shell& shell, const String& args) {
  ConditionWords words(shell, args);
  ConditionWord word = words.next();
  bool negate = word.is("not");
  if (negate) word = words.next();
  Truth truth = testCondition(shell, word, words);
  if (truth == Truth::SyntaxError || words.overflowed) return 0;
  bool condition = (truth == Truth::True) != negate;
  const String& rest = words.remaining();
  String keyword, statement;
  rest.splitWord(keyword, statement, backquoteLimit() != 0);
  if (keyword.compareNoCase("then") != 0) return condition ? runNested(shell, rest) : 0;
  if (!condition) return skipBlock(shell, SkipThenPrompt, true);
  shell.pushPrompt(ThenPrompt);
  return statement.empty() ? 0 : runInBlock(shell, statement);
}

int builtinElse(Shell& shell, const String&) {
  const String* top = shell.topPrompt();
  bool inThenBlock = top != nullptr && (top->compareNoCase(ThenPrompt) == 0 ||
                                        top->compareNoCase(SkipThenPrompt) == 0);
  if (top != nullptr) shell.popPrompt();
  if (!inThenBlock) {
    shell.err->write("Unexpected else.\n");
    return 0;
  }
  return skipBlock(shell, SkipElsePrompt, false);
}

int builtinEndif(Shell& shell, const String&) {
  if (shell.topPrompt() == nullptr)
    shell.err->write("Unexpected endif.\n");
  else
    shell.popPrompt();
  return 0;
}

int builtinGoto(Shell& shell, const String& args) {
  String label(args);
  shell.gotoLabel(label.trim());
  return 0;
}

int builtinShift(Shell& shell, const String&) {
  shell.shift();
  return 0;
}

// The text was expanded once when the eval statement was read; the one-line
// shell expands it again. Its "!" references reach the caller's history
// through the parent link (getStatement).
int builtinEval(Shell& shell, const String& args) {
  OneLineShell line(&shell, args);
  CallerStreams streams(line, shell);
  runShell(line);
  return 0;
}

// The low 8 bits of a word that is a whole decimal number (a sign
// allowed), as a POSIX shell's exit takes it; -1 for any other word.
static int exitCodeOfWord(const String& word) {
  const char* p = word.text();
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!isDecimalDigit(static_cast<unsigned char>(*p))) return -1;
  uint8_t code = 0;
  for (; isDecimalDigit(static_cast<unsigned char>(*p)); ++p) code = static_cast<uint8_t>(code * 10 + (*p - '0'));
  if (*p != '\0') return -1;
  return negative ? static_cast<uint8_t>(-code) : code;
}

// Stops the shell that runs it. A number as the first word is kept as the
// shell's exit code; anything else leaves it as it was.
int builtinExit(Shell& shell, const String& args) {
  String word, rest, number;
  args.splitWord(word, rest);
  unquote(word.text(), number);
  const int code = exitCodeOfWord(number);
  if (code >= 0) shell.exitCode = code;
  return -1;
}

int builtinSource(Shell& shell, const String& args) {
  String word, rest, name;
  args.splitWord(word, rest);
  unquote(word.text(), name);
  if (name == "-h") return loadHistoryFile(shell, rest);
  ScriptShell script(name.text());
  // A directory opens as a stream on the host but holds no lines.
  if (script.source.file() == nullptr || isDirectory(name)) {
    writeName(*shell.err, args.text()).write(": no such file or directory.\n");
    return 0;
  }
  script.addArgument(name);
  Vector words;
  words.splitWords(rest);
  for (int i = 0; i < words.count(); ++i) script.addArgument(*words.at(i));
  CallerStreams streams(script, shell);
  runShell(script);
  return 0;
}
