// What the interactive shell tells the terminal beside its text: marks
// around the prompt and each command (OSC 133), the current directory
// (OSC 7, or Windows Terminal's OSC 9;9) and the window title (OSC 2).
// Nothing of it is written when no person reads the screen.
#pragma once

#include <cstdint>
#include <string>

#include "base/string.h"

// True when the terminal says of itself that it reads prompt marks:
// TERM_PROGRAM of WezTerm, iTerm2 or VS Code, VTE_VERSION (GNOME's
// terminals), KITTY_WINDOW_ID, WT_SESSION (Windows Terminal), a TERM of
// foot; never inside tmux or screen (TMUX, STY), which would pass them on
// for the wrong pane.
bool terminalReadsMarks();

// The window title sequence for a text, its control characters dropped
// (a title is one line, and a control byte could end the sequence).
String titleSequence(const char* text);

class TerminalReports {
 public:
  // `screen`: a person reads the terminal (standard input and output are
  // terminals). The terminal is asked about marks once, here; the option
  // "termmarks" ("on" or "off") overrides that whenever it is set.
  explicit TerminalReports(bool screen);

  // Before a prompt at the top level: the end of the command the last
  // line ran with its status, the current directory when it changed since
  // the last report, the title from the option "title".
  void beforePrompt(int16_t status);
  // The end of the command that the last line ran, marked with its status
  // (the exit code a program's status gives) when its start was marked.
  void commandEnds(int16_t status);
  // A line is about to run: the mark of the command's start, once for
  // the line, and its first word as the title while it runs.
  void commandStarts(const String& statement);
  // The texts the editor writes just before and just after the prompt
  // (empty with the marks off).
  const char* promptStart() const;
  const char* promptEnd() const;

 private:
  bool marksOn() const;
  void write(const std::string& text) const;

  bool screen_;
  bool detected_;
  // The line read last has begun to run.
  bool lineRunning_ = false;
  // Its start was marked and its end is not yet.
  bool commandMarked_ = false;
  std::string lastDirectory_;
};
