// The shell of the prompt and the phase that runs it after start-up.
#pragma once

#include "shell/shell.h"

// For now its lines are plain lines of standard input; the line editor
// takes over once it lands.
class InteractiveShell : public Shell {
 public:
  InteractiveShell() : Shell(nullptr) {}
  int readLine(String& line) override;
  int atEnd() override { return 0; }
  const char* className() override { return "ishell"; }
};

// Ignores Ctrl-C from here on, runs the prompt until its input ends or a
// command stops it, says good bye; always 0.
int runInteractivePhase();
