#include "shell/interactive.h"

#include "base/paths.h"
#include "platform/host.h"
#include "shell/history_file.h"

// A continuation or block prompt when one is pending, else the directory.
static void showPrompt(const Shell& shell) {
  if (const String* top = shell.topPrompt()) {
    conOut.write(top->text());
  } else {
    String directory;
    readCurrentDirectory(directory);
    conOut.write(directory.text()).put('>');
  }
  fflush(stdout);
}

int InteractiveShell::readLine(String& line) {
  if (host::isDevice(host::streamHandle(stdin))) showPrompt(*this);
  return ::readLine(*in, line);
}

int runInteractivePhase() {
  host::ignoreInterrupt();
  host::ignoreHangup();
  InteractiveShell shell;
  HistoryFile historyFile;
  if (History* history = shell.history()) historyFile.load(*history);
  runShell(shell);
  if (History* history = shell.history()) historyFile.save(*history);
  conOut.write("\nGood bye!\n");
  return 0;
}
