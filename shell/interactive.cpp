#include "shell/interactive.h"

#include "base/env.h"
#include "base/name_tables.h"
#include "platform/host.h"
#include "shell/history_file.h"
#include "shell/redirect.h"

// A continuation or block prompt when one is pending; else the option
// "prompt", else the variable PROMPT (empty gives the default prompt).
static const char* promptTemplate(const Shell& shell) {
  if (const String* top = shell.topPrompt()) return top->text();
  if (const char* option = optionText("prompt")) return option;
  const char* variable = getEnv("PROMPT");
  return variable != nullptr ? variable : "";
}

int InteractiveShell::readLine(String& line) {
  // The prompt and the echo go to the terminal, also while a command that
  // reads lines (a loop's body, say) has its output redirected.
  ConsoleHandles console;
  lineEditor.prompt = promptTemplate(*this);
  line.release();
  int result = lineEditor.editLine(line);
  // An interrupt sent while the line was typed stops nothing of it.
  host::clearInterrupt();
  return result;
}

bool InteractiveShell::stopRequested() {
  if (host::endRequested()) return true;
  if (!host::interruptPending()) return false;
  conErr.write(host::interruptReport());
  host::clearInterrupt();
  pending.release();
  pendingStart = 0;
  return false;
}

int runInteractivePhase() {
  host::watchInterrupts(true);
  host::watchEndSignals();
  InteractiveShell shell;
  HistoryFile historyFile;
  historyFile.load(*shell.history());
  runShell(shell);
  historyFile.save(*shell.history());
  conOut.write("\nGood bye!\n");
  return 0;
}
