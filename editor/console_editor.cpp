#include "editor/console_editor.h"

#include <cstdio>
#include <string>

#include "base/colors.h"
#include "base/writer.h"
#include "editor/keymap.h"
#include "platform/host.h"

ConsoleLineEditor::ConsoleLineEditor() : LineEditor(commandFor) {
  initKeyMap();
  candidates = &commandCandidates;
}

int ConsoleLineEditor::getKey() {
  for (;;) {
    fflush(stdout);
    int key = host::readConsoleKey();
    if (key == host::ConsolePaste) return PastedKey;
    if (key != host::ConsoleChanged) return key;
    redrawAfter(host::takeConsoleChanges());
  }
}

int rowsMovedByReflow(int column, int width, int reported) {
  if (width <= 0 || column < width || reported < 0) return 0;
  const int reflowed = column % width;
  // In the last column the two kinds of terminal cannot be told apart:
  // taken as one that cuts, so that no row above the line is erased.
  return reported == reflowed && reflowed != width - 1 ? column / width : 0;
}

// Stopped and continued: the screen may hold the parent shell's lines and
// raw mode is back. Resized: the width changed, and the terminal may have
// cut or moved what the row showed (a terminal that reflows its rows split
// a row wider than it is now, and the cursor went down with its part: the
// terminal is asked where it put it). Either way the prompt and the line
// are drawn again from the start of their row, for the width there is now,
// with what stood behind them cleared.
void ConsoleLineEditor::redrawAfter(int consoleChanges) {
  if (!screen->draws() || (consoleChanges & (host::ConsoleContinued | host::ConsoleResized)) == 0) return;
  const bool resized = (consoleChanges & host::ConsoleResized) != 0;
  const int column = windowStart + cursorColumn();
  const int columns = host::screenWidth();
  const int up = resized && column >= columns ? rowsMovedByReflow(column, columns, host::askCursorColumn()) : 0;
  if (up > 0) screen->write(("\x1b[" + std::to_string(up) + "A").c_str());
  drawAgain(resized);
}

void ConsoleLineEditor::drawAgain(bool afresh) {
  screen->write("\r\x1b[J");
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
  if (screen->draws()) drawAgain(true);
  return status;
}

bool TerminalScreen::keyWaiting() const { return host::consoleInputWaiting(); }

void TerminalScreen::put(char c) { conOut.put(c); }

void TerminalScreen::write(const char* text) { conOut.write(text); }

bool ConsoleLineEditor::keysAreTyped() const { return screen->draws(); }

bool ConsoleLineEditor::keyWaiting() const { return screen->keyWaiting(); }

void ConsoleLineEditor::putChar(char c) { screen->put(c); }

// The normal colour first, so that nothing of the one before stays.
void ConsoleLineEditor::setColor(const std::string& parameters) {
  screen->write("\x1b[0m");
  if (!parameters.empty()) screen->write(colorSequence(String(parameters.c_str())).text());
}

void ConsoleLineEditor::moveLeft(int n) {
  for (int i = 0; i < n; ++i) screen->put('\b');
}

void ConsoleLineEditor::beginLine() {
  screen = host::keyboardIsTerminal() ? static_cast<ConsoleScreen*>(&terminal) : &nowhere;
  host::beginLineInput();
  showPrompt();
}

// An accepted line that the window showed in part is written again whole
// from the window's start, behind the prompt as it stands (however many
// rows that takes), wrapped as the terminal wraps it, so that the screen
// and the terminal's scrollback keep what ran. (When the input ended, the
// line is gone already.) Nothing of it is worked out for a line not drawn.
void ConsoleLineEditor::endLine() {
  if (screen->draws() && line().allocated() && !lineShownWhole()) {
    moveLeft(cursorColumn());
    screen->write("\x1b[J");
    writeWholeLine();
  }
  fflush(stdout);
  host::endLineInput();
  screen->put('\n');
}

void ConsoleLineEditor::clearScreen() { screen->write(ClearScreen); }
