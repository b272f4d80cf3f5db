// The entry function: options, banner, start-up script, then the prompt.
#include <cstdio>
#include <cstring>

#include "base/env.h"
#include "base/name_tables.h"
#include "base/writer.h"
#include "platform/host.h"
#include "shell/interactive.h"
#include "shell/shell.h"

String startupScriptPath;

namespace {

// What an option handler asks for: go on, end with exit code 0, or with 1.
enum OptionResult { GoOn = 0, EndSuccess = 1, EndFailure = 2 };

typedef int (*OptionHandler)(int argc, char** argv, int& index);

const char* const StartupNames[] = {"_zyxsh", "_zyx"};

bool isDirectory(const char* name) {
  host::FileInfo info;
  return host::statPath(name, info) == 0 && (info.attributes & host::AttrDirectory) != 0;
}

// `directory`, a backslash and `name`.
String* inDirectory(String directory, const char* name) {
  return new String(directory.append('\\').append(name));
}

// The places for one start-up name, in search order: here, the home
// directory, the root, the program's directory.
void startupCandidates(Vector& candidates, const char* name, const char* argv0) {
  candidates.append(new String(name));
  const char* home = getEnv("HOME");
  if (home == nullptr) home = getEnv("USERPROFILE");
  if (home != nullptr) candidates.append(inDirectory(String(home).trim(), name));
  candidates.append(inDirectory(String(), name));
  int last = findLastOf(argv0, "/\\:");
  if (last >= 0) candidates.append(inDirectory(String(argv0, last), name));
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
int defineOption(int, char** argv, int& index) {
  const char* rest = argv[index] + 2;
  const char* equals = std::strchr(rest, '=');
  String name = *rest == '\0' ? String("debug")
                : equals     ? String(rest, static_cast<int>(equals - rest))
                             : String(rest);
  putText(optionTable, name, String(equals ? equals + 1 : ""));
  return GoOn;
}

int defineDefaultAliases(int, char**, int&) {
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

int chooseStartupScript(int argc, char** argv, int& index) {
  if (index + 1 >= argc) {
    conErr.write("-r : needs a file name.\n");
    return EndFailure;
  }
  const char* name = argv[++index];
  if (host::pathExists(name) != 0) {
    conErr.write(name).write(": no such file.\n");
    return EndFailure;
  }
  startupScriptPath = name;
  return GoOn;
}

int runOneLine(int argc, char** argv, int& index) {
  if (index + 1 >= argc) {
    conErr.write("-e needs commandline.\n");
    return EndFailure;
  }
  OneLineShell shell(nullptr, String(argv[++index]));
  runShell(shell);
  return EndSuccess;
}

// Skips the lines up to the "#!...zyx" tag line; false when there is none.
bool skipToTagLine(ScriptShell& shell) {
  String line;
  while (shell.readLine(line) >= 0) {
    if (std::strstr(line.text(), "#!") && std::strstr(line.text(), "zyx")) return true;
  }
  return false;
}

int runScript(int argc, char** argv, int& index) {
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
  for (int i = index + 1; i < argc; ++i) shell.addArgument(String(argv[i]));
  if (argv[index][2] != 'x' || skipToTagLine(shell)) runShell(shell);
  index = argc;
  return EndSuccess;
}

int unknownOption(int, char** argv, int& index) {
  conErr.write(argv[0]).write(" : -");
  // A lone "-" has no letter to name.
  if (argv[index][1] != '\0') conErr.put(argv[index][1]);
  conErr.write(": No such option\n");
  return EndFailure;
}

OptionHandler handlerFor(char letter) {
  switch (letter) {
    case 'D': return defineOption;
    case 'a': return defineDefaultAliases;
    case 'r': return chooseStartupScript;
    case 'e': return runOneLine;
    case 'f': return runScript;
    default: return unknownOption;
  }
}

// 0 to go on, else the handler's result.
int scanArguments(int argc, char** argv, Vector& scriptArguments) {
  for (int index = 1; index < argc; ++index) {
    if (argv[index][0] != '-') {
      scriptArguments.append(new String(argv[index]));
      continue;
    }
    int result = handlerFor(argv[index][1])(argc, argv, index);
    if (result != GoOn) return result;
  }
  return GoOn;
}

void runStartupScript(const Vector& scriptArguments) {
  startupScriptPath.mapChars(slashToBackslash);
  ScriptShell shell(startupScriptPath.text());
  shell.addArgument(startupScriptPath);
  for (int i = 0; i < scriptArguments.count(); ++i) shell.addArgument(*scriptArguments.at(i));
  runShell(shell);
}

int runProgram(int argc, char** argv) {
  setOption("zyxtype", "ZYXSH");
  Vector scriptArguments;
  int result = scanArguments(argc, argv, scriptArguments);
  if (result != GoOn) return result - 1;
  conOut.write(ClearScreen).write("ZYXSH version 0.1\n");
  if (!startupScriptPath.empty() || findStartupScript(startupScriptPath, argv[0]) == 0)
    runStartupScript(scriptArguments);
  return runInteractivePhase();
}

}  // namespace

int main(int argc, char** argv) {
  host::initHost();
  int code = runProgram(argc, argv);
  fflush(stdout);
  fflush(stderr);
  return code;
}
