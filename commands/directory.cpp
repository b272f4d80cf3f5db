// cd, pushd, popd, dirs and pwd: the current directory and the directory
// stack, whose top nine entries are mirrored into the folders 1 to 9 so that
// ~1 ... ~9 name them.
#include <climits>
#include <cstdlib>

#include "base/env.h"
#include "base/paths.h"
#include "commands/builtins.h"
#include "shell/session.h"
#include "shell/tables.h"

namespace {

const int MirroredEntries = 9;

// The session's directory stack: the last element is the top, index 0
// the oldest entry.
Vector& stackOf(Shell& shell) { return shell.session().directoryStack; }

String* stackEntry(Vector& stack, int index) { return stack.stringAt(index); }

String* takeEntry(Vector& stack, int index) { return static_cast<String*>(stack.removeAt(index)); }

void appendEntry(Vector& stack, String* entry) {
  if (stack.append(entry) != 0) delete entry;
}

// False, after the message, when the current directory cannot be read (it
// was removed under the shell, say): an empty entry would name no place.
bool readPushableDirectory(Shell& shell, String& out) {
  if (readCurrentDirectory(out) == 0 && !out.empty()) return true;
  shell.err->write("pushd: can't get current working directory.\n");
  return false;
}

bool pushCurrentDirectory(Shell& shell) {
  auto* entry = new String;
  if (!readPushableDirectory(shell, *entry)) {
    delete entry;
    return false;
  }
  appendEntry(stackOf(shell), entry);
  return true;
}

void refreshStackFolders(Vector& stack) {
  int top = stack.count() - 1;
  for (int k = 1; k <= MirroredEntries; ++k) {
    String key;
    key.append(static_cast<char>('0' + k));
    if (top - (k - 1) >= 0)
      putText(folderTable, key, *stackEntry(stack, top - (k - 1)));
    else
      folderTable.put(key, nullptr);
  }
}

void listDirectories(Shell& shell) {
  String current;
  readCurrentDirectory(current);
  shell.out->write(current.text());
  Vector& stack = stackOf(shell);
  for (int i = stack.count() - 1; i >= 0; --i)
    shell.out->put(' ').write(stackEntry(stack, i)->text());
  shell.out->put('\n');
}

void printWorkingDirectory(Shell& shell) {
  String current;
  if (readCurrentDirectory(current) == 0)
    shell.out->write(current.text()).put('\n');
  else
    shell.err->write("can't get current working directory.\n");
}

// The C atoi reading of a "+n" index, held within int so that a huge count
// can neither overflow nor wrap.
int stackIndex(const String& args) {
  long n = std::strtol(args.text() + 1, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  return static_cast<int>(n);
}

bool isStackIndex(const String& args) { return args[0] == '+' && isDecimalDigit(args[1]); }

// Moves the entry at index 0 to the top `times` times.
void rotateStack(Vector& stack, int times) {
  for (int i = 0; i < times; ++i) appendEntry(stack, takeEntry(stack, 0));
}

void reportNotFound(Shell& shell, const char* what, const String& directory) {
  shell.err->write("pushd: ").write(what).put('`').write(directory.text()).write("' not found.\n");
}

// pushd without a directory: exchange the top entry and the current
// directory. False when the command stops here.
bool swapWithTop(Shell& shell) {
  Vector& stack = stackOf(shell);
  int top = stack.count() - 1;
  String current;
  if (!readPushableDirectory(shell, current)) return false;
  String target(*stackEntry(stack, top));
  *stackEntry(stack, top) = current;
  if (changeDirectory(shell, target) == 0) return true;
  delete takeEntry(stack, top);
  reportNotFound(shell, "stack top ", target);
  return false;
}

// pushd +n: the whole listing turns so that its n-th entry from the right
// comes first. False when the command stops here.
bool rotateToIndex(Shell& shell, int n) {
  if (n <= 0) return true;
  if (!pushCurrentDirectory(shell)) return false;
  // Whole turns of the stack change nothing, so only the remainder is made.
  Vector& stack = stackOf(shell);
  rotateStack(stack, (n - 1) % stack.count());
  String* entry = takeEntry(stack, 0);
  bool changed = changeDirectory(shell, *entry) == 0;
  if (!changed) reportNotFound(shell, "directory ", *entry);
  delete entry;
  return changed;
}

// A network path cannot be the current directory (cmd.exe cannot run a
// program in one): said instead of "no such ...".
bool reportedNetworkPath(Shell& shell, const String& target) {
  if (!namesNetworkPath(target.text())) return false;
  shell.err->write(target.text()).write(": a network path cannot be the current directory.\n");
  return true;
}

// pushd DIR. False (stack and directory as before) when DIR cannot be entered.
bool pushTarget(Shell& shell, const String& args) {
  String target;
  unquote(args.text(), target);
  if (!pushCurrentDirectory(shell)) return false;
  if (changeDirectory(shell, target) == 0) return true;
  Vector& stack = stackOf(shell);
  delete takeEntry(stack, stack.count() - 1);
  if (!reportedNetworkPath(shell, target)) writeName(*shell.err, target.text()).write(": no such directory.\n");
  return false;
}

enum PushMode { PushNone, PushKeep, PushAlways };

// "-h" and "-H" set the mode; any other option word is dropped silently.
PushMode readPushOption(String& args) {
  if (args[0] != '-') return PushNone;
  String option;
  args.splitWord(option, args);
  if (option == "-h") return PushKeep;
  if (option == "-H") return PushAlways;
  return PushNone;
}

// pushd without a directory. False when the command stops here.
bool pushWithoutTarget(Shell& shell, PushMode mode) {
  bool empty = stackOf(shell).count() == 0;
  if (empty && mode == PushNone) {
    shell.err->write("pushd: directory stack empty.\n");
    return false;
  }
  if (empty || mode == PushAlways) return pushCurrentDirectory(shell);
  return swapWithTop(shell);
}

void reportPopFailure(Shell& shell, const String& entry) {
  writeName(shell.err->write("popd: "), entry.text()).write(": not found.\n");
}

// popd +n: enter entry n (from the oldest) and keep it on the stack.
void enterStackIndex(Shell& shell, const String& args) {
  int n = stackIndex(args);
  Vector& stack = stackOf(shell);
  if (n >= stack.count()) {
    shell.err->write("popd: ").write(args.text()).write(": bad directory stack index\n");
    return;
  }
  String entry(*stackEntry(stack, n));
  if (changeDirectory(shell, entry) != 0) {
    reportPopFailure(shell, entry);
    return;
  }
  listDirectories(shell);
}

// cd --basedir: the directory that holds the target ("dir\file" -> "dir\.").
bool enterBaseDirectory(Shell& shell, const String& target) {
  int separator = findLastOf(target.text(), "/\\:");
  if (separator < 0) return false;
  String base(target.text(), separator);
  base.append("\\.");
  return changeDirectory(shell, base) == 0;
}

}  // namespace

int changeDirectory(Shell& shell, const String& path) {
  String& recordedDirectory = shell.session().recordedDirectory;
  if (recordedDirectory.empty()) readCurrentDirectory(recordedDirectory);
  int result = setCurrentDirectory(path.text());
  if (result == 0) {
    shell.session().previousDirectory = recordedDirectory;
    readCurrentDirectory(recordedDirectory);
  }
  return result;
}

int builtinDirs(Shell& shell, const String&) {
  listDirectories(shell);
  return 0;
}

int builtinPwd(Shell& shell, const String&) {
  printWorkingDirectory(shell);
  return 0;
}

// The blank before a redirection stays in the argument text ("cd sub >
// log"); a directory name never ends with one, as on DOS.
int builtinCd(Shell& shell, const String& arguments) {
  String args(arguments);
  args.trim();
  String target;
  bool baseMode = false;
  if (args.empty()) {
    if (getEnv("HOME") == nullptr && getEnv("USERPROFILE") == nullptr) {
      printWorkingDirectory(shell);
      return 0;
    }
    target = "~";
  } else if (args[0] == '-') {
    String option, rest;
    args.splitWord(option, rest);
    if (option.compareNoCase("--basedir") == 0) {
      baseMode = true;
      unquote(rest.text(), target);
    } else if (option == "-") {
      const String& previousDirectory = shell.session().previousDirectory;
      if (previousDirectory.empty()) {
        shell.err->write("-: can not chdir.\n");
        return 0;
      }
      unquote(previousDirectory.text(), target);
    } else {
      shell.err->write(option.text()).write(": no such option.\n");
      return 0;
    }
  } else {
    unquote(args.text(), target);
  }
  if (changeDirectory(shell, target) == 0) return 0;
  if (baseMode && enterBaseDirectory(shell, target)) return 0;
  if (reportedNetworkPath(shell, target)) return 0;
  writeName(*shell.err, target.text()).write(": no such file or directory.\n");
  return 0;
}

int builtinPushd(Shell& shell, const String& arguments) {
  String args(arguments);
  args.trim();  // as for cd
  PushMode mode = readPushOption(args);
  bool done;
  if (args.empty())
    done = pushWithoutTarget(shell, mode);
  else if (isStackIndex(args))
    done = rotateToIndex(shell, stackIndex(args));
  else
    done = pushTarget(shell, args);
  if (!done) return 0;
  refreshStackFolders(stackOf(shell));
  listDirectories(shell);
  return 0;
}

int builtinPopd(Shell& shell, const String& args) {
  Vector& stack = stackOf(shell);
  if (stack.count() == 0) {
    shell.err->write("popd: dir stack is empty.\n");
    return 0;
  }
  if (isStackIndex(args)) {
    enterStackIndex(shell, args);
    return 0;
  }
  String* entry = takeEntry(stack, stack.count() - 1);
  refreshStackFolders(stack);
  if (changeDirectory(shell, *entry) != 0)
    reportPopFailure(shell, *entry);
  else
    listDirectories(shell);
  delete entry;
  return 0;
}
