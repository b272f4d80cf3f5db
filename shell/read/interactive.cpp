#include "shell/read/interactive.h"

#include <new>

#include "base/env.h"
#include "shell/name_tables.h"
#include "platform/host.h"
#include "shell/plan/statement.h"
#include "shell/read/history_file.h"
#include "shell/read/shells.h"
#include "shell/run/command_streams.h"
#include "shell/run/jobs.h"
#include "shell/run/meaning.h"

// A continuation or block prompt when one is pending; else the option
// "prompt", else the variable PROMPT (empty gives the default prompt).
static const char* promptTemplate(const Shell& shell) {
  if (const String* top = shell.topPrompt()) return top->text();
  if (const char* option = optionText("prompt")) return option;
  const char* variable = getEnv("PROMPT");
  return variable != nullptr ? variable : "";
}

InteractiveShell::InteractiveShell() : Shell(nullptr) { lineEditor.commandKindOf = commandKindOf; }

int InteractiveShell::readLine(String& line) {
  // The prompt and the echo go to the terminal, also while a command that
  // reads lines (a loop's body, say) has its output redirected; the line
  // editor runs as at the prompt while work run aside reads a line.
  ConsoleHandles console(session());
  host::AsideHeld atThePrompt;
  // Before the prompt of the next command: what became of the jobs.
  if (!running && topPrompt() == nullptr) shellJobs().reportChanges(conErr);
  // The prompt for the next command, not one of a continuation or of the
  // lines a running command reads, is marked for the terminal.
  const bool commandPrompt = reports != nullptr && !running && topPrompt() == nullptr;
  if (commandPrompt) reports->beforePrompt(exitStatus);
  lineEditor.promptStart = commandPrompt ? reports->promptStart() : "";
  lineEditor.promptEnd = commandPrompt ? reports->promptEnd() : "";
  lineEditor.prompt = promptTemplate(*this);
  line = nextLine;
  nextLine.release();
  int result = lineEditor.editLine(line);
  // An interrupt sent while the line was typed stops nothing of it.
  host::clearInterrupt();
  return result;
}

// A program line goes straight to its start: it is a job of its own.
int InteractiveShell::runStatement(const String& statement) {
  if (!host::canRunAside()) return Shell::runStatement(statement);
  Stage stage;
  if (plainProgramLine(statement, stage)) {
    runProgramStage(*this, stage, statement);
    return 0;
  }
  return runAsJob(*this, statement, executeStatement);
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

void InteractiveShell::statementBegins(const String& statement) {
  if (reports != nullptr && !running) reports->commandStarts(statement);
  running = true;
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

int runInteractivePhase(bool person, bool promptAlways, Session& session) {
  host::watchInterrupts(true);
  host::watchEndSignals();
  InteractiveShell shell;
  shell.joinSession(session);
  shell.lineEditor.promptAlways = promptAlways;
  TerminalReports reports(person);
  if (person) shell.reports = &reports;
  HistoryFile historyFile;
  historyFile.load(*shell.history());
  if (host::keyboardIsTerminal()) host::startJobControl();
  // The first end with stopped jobs only warns. Out of memory between
  // statements too: the history is still saved.
  try {
    do {
      runShell(shell);
    } while (!host::endRequested() && shellJobs().holdBackEnd(conErr));
  } catch (const std::bad_alloc&) {
    reportOutOfMemory();
  }
  reports.commandEnds(shell.exitStatus);
  // A hang-up reaches every job; a normal end leaves the running ones.
  if (host::endRequested()) host::hangUpJobs(true);
  historyFile.save(*shell.history());
  if (person) conOut.write("\nGood bye!\n");
  return shell.exitCode >= 0 ? shell.exitCode : 0;
}
