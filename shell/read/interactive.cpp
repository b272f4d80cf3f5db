#include "shell/read/interactive.h"

#include "base/dir_iterator.h"
#include "base/env.h"
#include "base/name_tables.h"
#include "base/scan.h"
#include "platform/host.h"
#include "shell/read/history_file.h"
#include "shell/read/shells.h"
#include "shell/run/builtins.h"
#include "shell/run/command_streams.h"
#include "shell/run/subs.h"
#include "shell/tables.h"

// A continuation or block prompt when one is pending; else the option
// "prompt", else the variable PROMPT (empty gives the default prompt).
static const char* promptTemplate(const Shell& shell) {
  if (const String* top = shell.topPrompt()) return top->text();
  if (const char* option = optionText("prompt")) return option;
  const char* variable = getEnv("PROMPT");
  return variable != nullptr ? variable : "";
}

namespace {

// A file the host would start: an executable that is not a directory.
bool isProgram(const String& path) {
  FileStatus* status = fileStatus(path);
  const bool program = status != nullptr && status->executable && !(status->attributes & host::AttrDirectory);
  delete status;
  return program;
}

// A word with a directory part names its program itself; a bare name is
// looked for in the directories of PATH, as the host's interpreter does.
bool programFound(const String& name) {
  if (findFirstOf(name.text(), "/\\:") >= 0) return isProgram(name);
  const char* path = getEnv("PATH");
  bool found = false;
  if (path != nullptr) {
    eachItem(path, ';', [&](const String& item) {
      String directory(item);
      directory.mapChars(removeQuote);
      if (!directory.empty()) found = isProgram(directory.append('\\').append(name));
      return !found;
    });
  }
  return found;
}

// The extension of a name (behind its last dot, when no separator follows
// that) is associated with a command.
bool hasSuffixCommand(const String& name) {
  const int dot = findLastOf(name.text(), "/\\.");
  if (dot < 0 || name[dot] != '.') return false;
  String extension(name.text() + dot + 1);
  extension.mapChars(toLowerAscii);
  return suffixTable.get(extension.text()) != nullptr;
}

// What the command word typed at the prompt would run, tried in the
// runner's order: an alias, a suffix association, a built-in, a sub,
// a program. A word whose meaning shows only when the line runs (a
// variable or a backquote in it, a drive or a label) is not told.
CommandKind commandKindOf(const String& word) {
  if (findFirstOf(word.text(), "%$`") >= 0) return CommandKind::Unknown;
  String name;
  unquote(word.text(), name);
  if (name.empty() || name[0] == ':' || (name.length() == 2 && name[1] == ':'))
    return CommandKind::Unknown;
  String key(name);
  key.mapChars(toLowerAscii);
  if (aliasTable.get(key.text()) != nullptr) return CommandKind::Alias;
  if (hasSuffixCommand(name)) return CommandKind::Program;
  if (findBuiltin(key.text()) != nullptr) return CommandKind::Builtin;
  if (subTable.get(key.text()) != nullptr) return CommandKind::Sub;
  return programFound(name) ? CommandKind::Program : CommandKind::NotFound;
}

}  // namespace

InteractiveShell::InteractiveShell() : Shell(nullptr) { lineEditor.commandKindOf = commandKindOf; }

int InteractiveShell::readLine(String& line) {
  // The prompt and the echo go to the terminal, also while a command that
  // reads lines (a loop's body, say) has its output redirected.
  ConsoleHandles console;
  lineEditor.prompt = promptTemplate(*this);
  line = nextLine;
  nextLine.release();
  int result = lineEditor.editLine(line);
  // An interrupt sent while the line was typed stops nothing of it.
  host::clearInterrupt();
  return result;
}

// Only somebody at the keyboard can read the line; piped lines run. A
// pasted line that failed waits to be corrected, and the lines held after
// it wait for its Enter.
bool InteractiveShell::takeBack(const String& text, bool failed) {
  if (!(failed || optionSet("histverify")) || !host::keyboardIsTerminal()) return false;
  nextLine = text;
  if (failed && lineEditor.lineWasHeld()) lineEditor.pauseHeldLines();
  return true;
}

// The interrupt ends the work of the pasted lines still held too.
bool InteractiveShell::stopRequested() {
  if (host::endRequested()) return true;
  if (!host::interruptPending()) return false;
  lineEditor.dropHeldLines();
  conErr.write(host::interruptReport());
  host::clearInterrupt();
  pending.release();
  pendingStart = 0;
  return false;
}

int runInteractivePhase(bool sayGoodBye, bool promptAlways) {
  host::watchInterrupts(true);
  host::watchEndSignals();
  InteractiveShell shell;
  shell.lineEditor.promptAlways = promptAlways;
  HistoryFile historyFile;
  historyFile.load(*shell.history());
  runShell(shell);
  historyFile.save(*shell.history());
  if (sayGoodBye) conOut.write("\nGood bye!\n");
  return shell.exitCode >= 0 ? shell.exitCode : 0;
}
