#include "editor/console_editor.h"

#include <cstdio>

#include "base/colors.h"
#include "base/writer.h"
#include "editor/keys.h"
#include "platform/host.h"

int ConsoleLineEditor::getKey() {
  for (;;) {
    fflush(stdout);
    int key = readKey();
    if (key == host::ConsolePaste) return PastedKey;
    if (key != host::ConsoleChanged) return key;
    redrawAfter(host::takeConsoleChanges());
  }
}

// Stopped and continued: the screen may hold the parent shell's lines and
// raw mode is back. Resized: the width changed, and the terminal may have
// cut or moved what the row showed. Either way the prompt and the line are
// drawn again from the start of the cursor's row, for the width there is
// now, with what stood behind them cleared.
void ConsoleLineEditor::redrawAfter(int consoleChanges) {
  if (!drawing || (consoleChanges & (host::ConsoleContinued | host::ConsoleResized)) == 0) return;
  drawAgain((consoleChanges & host::ConsoleResized) != 0);
}

void ConsoleLineEditor::drawAgain(bool afresh) {
  conOut.write("\r\x1b[J");
  if (afresh) redrawAfresh();
  else redrawLine();
  refresh();
}

std::string ConsoleLineEditor::pastedText() { return host::takePastedText(); }

bool ConsoleLineEditor::enterWasLineFeed() const { return host::enterWasLineFeed(); }

// The program may have written anything, or switched to a screen of its
// own and back: the line is drawn again where the cursor stands now.
int ConsoleLineEditor::runProgram(const String& dosLine) {
  fflush(stdout);
  const int status = host::runInterpreter(dosLine.text());
  // The terminal may have been resized meanwhile.
  host::takeConsoleChanges();
  if (drawing) drawAgain(true);
  return status;
}

bool ConsoleLineEditor::keysAreTyped() const { return drawing; }

bool ConsoleLineEditor::keyWaiting() const { return drawing && ::keyWaiting(); }

void ConsoleLineEditor::putChar(char c) {
  if (drawing) conOut.put(c);
}

// The normal colour first, so that nothing of the one before stays.
void ConsoleLineEditor::setColor(const std::string& parameters) {
  if (!drawing) return;
  conOut.write("\x1b[0m");
  if (!parameters.empty()) conOut.write(colorSequence(String(parameters.c_str())).text());
}

void ConsoleLineEditor::moveLeft(int n) {
  if (!drawing) return;
  for (int i = 0; i < n; ++i) conOut.put('\b');
}

void ConsoleLineEditor::beginLine() {
  drawing = host::keyboardIsTerminal();
  host::beginLineInput();
  showPrompt();
}

// An accepted line that the window showed in part is written again whole
// from the window's start, behind the prompt as it stands (however many
// rows that takes), wrapped as the terminal wraps it, so that the screen
// and the terminal's scrollback keep what ran. (When the input ended, the
// line is gone already.)
void ConsoleLineEditor::endLine() {
  if (drawing && line().allocated() && !lineShownWhole()) {
    moveLeft(cursorColumn());
    conOut.write("\x1b[J");
    writeWholeLine();
  }
  fflush(stdout);
  host::endLineInput();
  if (drawing) conOut.put('\n');
}

void ConsoleLineEditor::clearScreen() {
  if (drawing) conOut.write(ClearScreen);
}
