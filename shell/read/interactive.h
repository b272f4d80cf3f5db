// The shell of the prompt and the phase that runs it after start-up.
#pragma once

#include "editor/console_editor.h"
#include "shell/shell.h"
#include "shell/read/terminal_reports.h"

// Its lines come from the keyboard through the line editor, which owns the
// history of the lines entered.
class InteractiveShell : public Shell {
 public:
  InteractiveShell();
  int readLine(String& line) override;
  History* history() override { return &lineEditor.recall().history(); }
  int atEnd() override { return 0; }
  const char* className() override { return "ishell"; }
  // An interrupt stops what runs (the rest of the line included) and is
  // reported; the prompt comes back.
  bool stopRequested() override;
  // A line whose reference failed, and with "histverify" an expanded
  // line, is the next line's start.
  bool takeBack(const String& text, bool failed) override;
  // A line runs: the terminal is told (terminal_reports.h).
  void statementBegins(const String& statement) override;
  void statementEnded() override { running = false; }
  // Under job control a statement that may feed programs from a built-in
  // (anything but a plain program line) runs as a job that Ctrl-Z can set
  // aside whole (runAsJob).
  int runStatement(const String& statement) override;

  ConsoleLineEditor lineEditor;
  // Null while nobody reads the screen.
  TerminalReports* reports = nullptr;

 private:
  // The text the next line begins with.
  String nextLine;
  // A statement read at the prompt runs (a line read now is one it asks
  // for, a loop's body say, not the next command).
  bool running = false;
};

// Ctrl-C and Ctrl-\ interrupt the work begun at the prompt from here on,
// SIGHUP and SIGTERM end the shell as the end of input does; runs the
// prompt until its input ends or a command stops it. When `person` (a
// person reads the screen: standard input and output are terminals) it
// tells the terminal of prompts, commands, the directory and the title,
// and says good bye. With `promptAlways` the prompt is written even when
// standard input is no terminal. The prompt's shell works in `session`.
// Returns the code of an "exit N" at the prompt, else 0.
int runInteractivePhase(bool person, bool promptAlways, Session& session);
