// The entry function: options, banner, start-up script, then the prompt.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/env.h"
#include "shell/name_tables.h"
#include "base/writer.h"
#include "platform/host.h"
#include "shell/read/interactive.h"
#include "shell/read/shells.h"
#include "shell/session.h"

namespace {

// What an option handler asks for: go on (0), or end with the exit code
// one less than its result: EndSuccess ends with 0, EndFailure with 1.
enum OptionResult { GoOn = 0, EndSuccess = 1, EndFailure = 2 };

const char Banner[] = "ZYXSH version 0.1\n";

// The options of the README's table, one line each, for --help.
const char Usage[] =
    "Usage: zyxsh [option ...] [--] [argument ...]\n"
    "  -Dname[=value]       set the option name; -D alone sets debug\n"
    "  -a                   define the aliases ls, mv, cp, rmdir and rm\n"
    "  -r file              run file as the start-up script\n"
    "  -e line              run one command line and exit with 0\n"
    "  -c line [arg ...]    run one command line with %1 ..., exit with its status\n"
    "  -f script [arg ...]  run a script with %1 ... and exit (-fx: from #! zyx on)\n"
    "  -l, --login          a login start: the screen is not cleared\n"
    "  -i                   show the prompt even when the input is no terminal\n"
    "  -s                   read the lines from standard input (the default)\n"
    "  --, -                end the options: the rest are arguments\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "Other arguments go to the start-up script as %1, %2 ...\n";

// A handler gets the option's letter inside its word argv[index]; one
// that takes an argument takes argv[++index], so that the letters of one
// word take the words after it in turn.
// What the options asked of the start: a start-up script of its own (-r),
// a login start (-l), the prompt whatever the input is (-i); and the
// session every shell of the run works in.
struct StartRequest {
  explicit StartRequest(Session& shared) : session(shared) {}
  Session& session;
  String startupScript;
  bool login = false;
  bool promptAlways = false;
};

typedef int (*OptionHandler)(int argc, char** argv, int& index, const char* letter,
                             StartRequest& start);

const char* const StartupNames[] = {"_zyxsh", "_zyx"};

bool isDirectory(const char* name) {
  host::FileInfo info;
  return host::statPath(name, info) == 0 && (info.attributes & host::AttrDirectory) != 0;
}

// `directory`, a backslash and `name`.
String* inDirectory(String directory, const char* name) {
  return new String(directory.append('\\').append(name));
}

// The places for one start-up name, in search order: here (where the host
// allows it), the home directory, the root, the program's directory.
void startupCandidates(Vector& candidates, const char* name, const char* argv0) {
  if (host::startupScriptInCurrentDirectory()) candidates.append(new String(name));
  const char* home = getEnv("HOME");
  if (home == nullptr) home = getEnv("USERPROFILE");
  if (home != nullptr) candidates.append(inDirectory(String(home).trim(), name));
  candidates.append(inDirectory(String(), name));
  std::string program = host::programDirectory(argv0);
  if (!program.empty()) candidates.append(inDirectory(String(program.c_str()), name));
}

}  // namespace

int findStartupScript(String& path, const char* argv0) {
  for (const char* name : StartupNames) {
    Vector candidates;
    startupCandidates(candidates, name, argv0);
    for (int i = 0; i < candidates.count(); ++i) {
      if (host::pathExists(candidates.stringAt(i)->text()) == 0) {
        path = *candidates.stringAt(i);
        return 0;
      }
    }
  }
  return 1;
}

namespace {

// -Dname=value; -Dname stores an empty value; -D alone stores "debug".
int defineOption(int, char**, int&, const char* letter, StartRequest&) {
  const char* rest = letter + 1;
  const char* equals = std::strchr(rest, '=');
  String name = *rest == '\0' ? String("debug")
                : equals     ? String(rest, static_cast<int>(equals - rest))
                             : String(rest);
  putText(optionTable, name, String(equals ? equals + 1 : ""));
  return GoOn;
}

int defineDefaultAliases(int, char**, int&, const char*, StartRequest&) {
  static const char* const aliases[][2] = {
      {"ls", "list"},
      {"mv", "move /-Y $@"},
      {"cp", "copy /-Y /B /V $@"},
      {"rmdir", "rmdir $@"},
      {"rm", "del $@"},
  };
  for (const auto& alias : aliases) putText(aliasTable, String(alias[0]), String(alias[1]));
  return GoOn;
}

int chooseStartupScript(int argc, char** argv, int& index, const char*, StartRequest& start) {
  if (index + 1 >= argc) {
    conErr.write("-r : needs a file name.\n");
    return EndFailure;
  }
  const char* name = argv[++index];
  if (host::pathExists(name) != 0) {
    conErr.write(name).write(": no such file.\n");
    return EndFailure;
  }
  start.startupScript = name;
  return GoOn;
}

// False, after the message, when no line follows the option at `index`.
bool lineFollows(int argc, int index, const char* letter) {
  if (index + 1 < argc) return true;
  conErr.put('-').put(*letter).write(" needs commandline.\n");
  return false;
}

// The handler's result that ends the program with the code "exit N" left
// in the outermost shell, or else `otherwise`.
int endWith(const Shell& shell, int otherwise) {
  return (shell.exitCode >= 0 ? shell.exitCode : otherwise) + EndSuccess;
}

// Whether a -c or -e text holds several lines: it then runs as a script
// of those lines (a client that runs a user's shell sends here-documents
// and blocks so); a text of one line runs as one typed line.
bool severalLines(const char* text) { return std::strchr(text, '\n') != nullptr; }

void runGivenShell(Shell& shell, StartRequest& start) {
  shell.joinSession(start.session);
  host::endOneShotBySignals();
  runShell(shell);
}

int runOneLine(int argc, char** argv, int& index, const char* letter, StartRequest& start) {
  if (!lineFollows(argc, index, letter)) return EndFailure;
  const char* text = argv[++index];
  if (severalLines(text)) {
    TextScriptShell shell(String(text), false);
    runGivenShell(shell, start);
    return endWith(shell, 0);
  }
  OneLineShell shell(nullptr, String(text));
  runGivenShell(shell, start);
  return endWith(shell, 0);
}

// One command line with positional arguments, as other programs run a
// user's shell: %0 is the name the shell was started by, as a POSIX shell
// gives $0; past the last argument the empty text.
class CommandShell : public OneLineShell {
 public:
  explicit CommandShell(const char* text) : OneLineShell(nullptr, String(text)) {}
  int argc() override { return arguments.count(); }
  const String* argv(int i) override {
    const String* argument = arguments.stringAt(i);
    return argument ? argument : &emptyArgument();
  }
  void shift() override { delete arguments.removeAt(0); }

  Vector arguments;
};

// A text of several lines with the same arguments.
int runCommandLines(char** argv, int first, int argc, StartRequest& start) {
  TextScriptShell shell(String(argv[first - 1]), true);
  shell.addArgument(String(argv[0]));
  for (int i = first; i < argc; ++i) shell.addArgument(String(argv[i]));
  runGivenShell(shell, start);
  return endWith(shell, exitCodeOf(shell.exitStatus));
}

// -c line [argument ...]: the arguments after the line are not options.
int runCommandLine(int argc, char** argv, int& index, const char* letter, StartRequest& start) {
  if (!lineFollows(argc, index, letter)) return EndFailure;
  const int first = index + 2;
  index = argc;
  if (severalLines(argv[first - 1])) return runCommandLines(argv, first, argc, start);
  CommandShell shell(argv[first - 1]);
  shell.arguments.append(new String(argv[0]));
  for (int i = first; i < argc; ++i) shell.arguments.append(new String(argv[i]));
  runGivenShell(shell, start);
  return endWith(shell, exitCodeOf(shell.exitStatus));
}

// Skips the lines up to the "#!...zyx" tag line; false when there is none.
bool skipToTagLine(ScriptShell& shell) {
  String line;
  while (shell.readLine(line) >= 0) {
    if (std::strstr(line.text(), "#!") && std::strstr(line.text(), "zyx")) return true;
  }
  return false;
}

int runScript(int argc, char** argv, int& index, const char* letter, StartRequest& start) {
  if (index + 1 >= argc) {
    conErr.write(argv[0]).write(" -f : no script filename.\n");
    return EndFailure;
  }
  const char* name = argv[index + 1];
  if (host::pathExists(name) != 0) {
    conErr.write(name).write(": no such file or command.\n");
    return EndFailure;
  }
  if (isDirectory(name)) {
    conErr.write(name).write(": is a directory.\n");
    return EndFailure;
  }
  ScriptShell shell(name);
  shell.joinSession(start.session);
  // Unreadable (no read right, a socket ...): the host says why.
  if (shell.source.file() == nullptr) {
    reportSystemError(name);
    return EndFailure;
  }
  for (int i = index + 1; i < argc; ++i) shell.addArgument(String(argv[i]));
  host::endOneShotBySignals();
  if (letter[1] != 'x' || skipToTagLine(shell)) runShell(shell);
  index = argc;
  return endWith(shell, 0);
}

// "-l": a login start, which leaves the screen as it is.
int markLogin(int, char**, int&, const char*, StartRequest& start) {
  start.login = true;
  return GoOn;
}

// "-i": the prompt is written even when nobody types (a program reads it
// from the pipe it gives the shell as its input).
int markInteractive(int, char**, int&, const char*, StartRequest& start) {
  start.promptAlways = true;
  return GoOn;
}

// "-s": the lines come from standard input, as they do anyway.
int readStandardInput(int, char**, int&, const char*, StartRequest&) { return GoOn; }

int noSuchOption(const char* argv0, const String& option) {
  conErr.write(argv0).write(" : ").write(option.text()).write(": No such option\n");
  return EndFailure;
}

// "--name": named whole, since its first letter would name nothing.
int longOption(int, char** argv, int& index, const char*, StartRequest& start) {
  const char* name = argv[index] + 2;
  if (std::strcmp(name, "help") == 0) {
    conOut.write(Usage);
    return EndSuccess;
  }
  if (std::strcmp(name, "version") == 0) {
    conOut.write(Banner);
    return EndSuccess;
  }
  if (std::strcmp(name, "login") == 0) return markLogin(0, argv, index, name, start);
  return noSuchOption(argv[0], String(argv[index]));
}

// The handler of an option letter; null for a letter that is no option.
OptionHandler handlerFor(char letter) {
  switch (letter) {
    case 'D': return defineOption;
    case 'a': return defineDefaultAliases;
    case 'r': return chooseStartupScript;
    case 'e': return runOneLine;
    case 'f': return runScript;
    case 'c': return runCommandLine;
    case 'l': return markLogin;
    case 'i': return markInteractive;
    case 's': return readStandardInput;
    default: return nullptr;
  }
}

// The letter of a bundle that reads the next one: -D takes the rest of its
// word as its text, -f an "x" after it as part of its name (-fx).
const char* nextLetter(const char* letter) {
  if (*letter == 'D') return letter + std::strlen(letter);
  return letter + (*letter == 'f' && letter[1] == 'x' ? 2 : 1);
}

// The first letter of a bundle that is no option; null when all are.
const char* unknownLetter(const char* word) {
  for (const char* letter = word + 1; *letter != '\0'; letter = nextLetter(letter)) {
    if (handlerFor(*letter) == nullptr) return letter;
  }
  return nullptr;
}

// One word of bundled letters ("-lc", "-ilc"), read one by one once every
// letter is known to be an option, so that a mistyped letter stops the run
// before anything of the word acts.
int bundledOptions(int argc, char** argv, int& index, StartRequest& start) {
  const char* word = argv[index];
  if (const char* unknown = unknownLetter(word)) return noSuchOption(argv[0], String("-").append(*unknown));
  int taken = index;
  for (const char* letter = word + 1; *letter != '\0'; letter = nextLetter(letter)) {
    int result = handlerFor(*letter)(argc, argv, taken, letter, start);
    if (result != GoOn) return result;
  }
  index = taken;
  return GoOn;
}

bool endsOptions(const char* word) { return std::strcmp(word, "-") == 0 || std::strcmp(word, "--") == 0; }

// 0 to go on, else the handler's result. After "--" or "-" every word is
// an argument.
int scanArguments(int argc, char** argv, Vector& scriptArguments, StartRequest& start) {
  bool options = true;
  for (int index = 1; index < argc; ++index) {
    const char* word = argv[index];
    if (!options || word[0] != '-') {
      scriptArguments.append(new String(word));
      continue;
    }
    if (endsOptions(word)) {
      options = false;
      continue;
    }
    int result = word[1] == '-' ? longOption(argc, argv, index, word + 1, start)
                                 : bundledOptions(argc, argv, index, start);
    if (result != GoOn) return result;
  }
  return GoOn;
}

void runStartupScript(String path, const Vector& scriptArguments, Session& session) {
  path.mapChars(slashToBackslash);
  ScriptShell shell(path.text());
  shell.joinSession(session);
  shell.addArgument(path);
  for (int i = 0; i < scriptArguments.count(); ++i) shell.addArgument(*scriptArguments.at(i));
  runShell(shell);
}

int runProgram(int argc, char** argv) {
  setOption("zyxtype", "ZYXSH");
  Vector scriptArguments;
  Session session;
  StartRequest start(session);
  int result = scanArguments(argc, argv, scriptArguments, start);
  if (result != GoOn) return result - 1;
  // A login start's name has a "-" before the program's own.
  const bool loginName = argv[0][0] == '-';
  const char* program = loginName ? argv[0] + 1 : argv[0];
  // The screen clear, the banner and the good bye are for a person; a
  // login leaves the system's messages on the screen.
  const bool person = host::keyboardIsTerminal() && host::screenIsTerminal();
  if (person && !loginName && !start.login) conOut.write(ClearScreen);
  if (person) conOut.write(Banner);
  String& script = start.startupScript;
  if (!script.empty() || findStartupScript(script, program) == 0)
    runStartupScript(script, scriptArguments, session);
  return runInteractivePhase(person, start.promptAlways, session);
}

}  // namespace

int main(int argc, char** argv) {
  host::initHost();
  int code = 1;
  // No exception leaves the program: memory that ran out where no
  // statement was running (the options, the start-up) ends it cleanly.
  try {
    code = runProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory();
  }
  finishStandardStreams();
  return code;
}
