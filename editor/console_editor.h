// The editor at the console: keys from the keyboard, the line drawn on the
// terminal after the prompt. When standard input is not a terminal nobody
// is typing: the keys are read as they come and nothing is drawn.
#pragma once

#include "editor/completion.h"
#include "editor/line_editor.h"

// After the terminal narrowed to `width` columns, where the cursor that
// stood in `column` of its row (the prompt's columns counted) now is:
// a terminal that reflows its rows split that row and put the cursor
// column / width rows further down, in column column % width; one that
// cuts its rows left it in its row, in the last column. `reported` is the
// column the terminal reports (-1 for none). The rows the cursor moved
// down: 0 unless the report tells a reflow.
int rowsMovedByReflow(int column, int width, int reported);

// Where the console editor writes a line: the terminal while someone types
// the keys, nowhere while they come from a pipe or a file. The editor
// chooses one when a line begins.
class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;
  // True for the terminal: the keys are typed and the line is drawn, so it
  // is drawn again when the terminal changes or a program wrote over it.
  virtual bool draws() const = 0;
  // True when the next key is already there (typed ahead).
  virtual bool keyWaiting() const = 0;
  virtual void put(char c) = 0;
  virtual void write(const char* text) = 0;
};

// The terminal: bytes go to the console's output.
class TerminalScreen : public ConsoleScreen {
 public:
  bool draws() const override { return true; }
  bool keyWaiting() const override;
  void put(char c) override;
  void write(const char* text) override;
};

// Nowhere: nothing is drawn for keys nobody types.
class NoScreen : public ConsoleScreen {
 public:
  bool draws() const override { return false; }
  bool keyWaiting() const override { return false; }
  void put(char) override {}
  void write(const char*) override {}
};

class ConsoleLineEditor : public LineEditor {
 public:
  ConsoleLineEditor();

  int getKey() override;
  std::string pastedText() override;
  bool enterWasLineFeed() const override;
  bool keysAreTyped() const override;
  bool keyWaiting() const override;
  void putChar(char c) override;
  void setColor(const std::string& parameters) override;
  void moveLeft(int n) override;
  void beginLine() override;
  void endLine() override;
  void clearScreen() override;
  int showPrompt() override;
  int runProgram(const String& dosLine) override;

  // The template of the next line's prompt; empty for the default.
  String prompt;
  // The prompt is written even when nobody types (no echo, no editing):
  // a program that gives the shell a pipe for its input reads it.
  bool promptAlways = false;
  // Written just before and just after the prompt whenever it is drawn
  // (the terminal's prompt marks); texts that outlive the editor, empty
  // for none.
  const char* promptStart = "";
  const char* promptEnd = "";

 private:
  // Draws the prompt and the line again after the terminal was continued
  // or resized (the bits of host::takeConsoleChanges); after a resize the
  // window is placed afresh for the new width.
  void redrawAfter(int consoleChanges);
  // The prompt and the line drawn again from the start of the cursor's
  // row, what stood behind them cleared; `afresh`: the window placed
  // anew (LineEditor::redrawAfresh).
  void drawAgain(bool afresh);
  // The terminal, or nowhere, for the line being edited.
  TerminalScreen terminal;
  NoScreen nowhere;
  ConsoleScreen* screen = &nowhere;
  // The first word: executables and directories, programs along PATH and
  // alias names.
  CommandCandidates commandCandidates;
  // The screen column where the window starts, behind the prompt.
  int windowStart = 0;
};
