// The shell of the prompt and the phase that runs it after start-up.
#pragma once

#include "editor/console_editor.h"
#include "shell/shell.h"

// Its lines come from the keyboard through the line editor, which owns the
// history of the lines entered.
class InteractiveShell : public Shell {
 public:
  InteractiveShell();
  int readLine(String& line) override;
  History* history() override { return lineEditor.history; }
  int atEnd() override { return 0; }
  const char* className() override { return "ishell"; }
  // An interrupt stops what runs (the rest of the line included) and is
  // reported; the prompt comes back.
  bool stopRequested() override;
  // A line whose reference failed, and with "histverify" an expanded
  // line, is the next line's start.
  bool takeBack(const String& text, bool failed) override;

  ConsoleLineEditor lineEditor;

 private:
  // The text the next line begins with.
  String nextLine;
};

// Ctrl-C and Ctrl-\ interrupt the work begun at the prompt from here on,
// SIGHUP and SIGTERM end the shell as the end of input does; runs the
// prompt until its input ends or a command stops it, and says good bye
// when `sayGoodBye` (a person reads the screen). With `promptAlways` the
// prompt is written even when standard input is no terminal. Returns the
// code of an "exit N" at the prompt, else 0.
int runInteractivePhase(bool sayGoodBye, bool promptAlways);
