/*
 * Builds the escape sequences that mark prompts and commands, report the directory and set the
 * window title. A cycle runs from commandStarts, which acts on the first statement of a line, to
 * beforePrompt, which closes that command through commandEnds before it reports anything new. The
 * flags lineRunning_ and commandMarked_ carry the state between them. promptStart and promptEnd
 * write nothing themselves and only return text.
 */
#include "shell/read/terminal_reports.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/env.h"
#include "shell/name_tables.h"
#include "base/writer.h"
#include "editor/prompt.h"
#include "platform/host.h"
#include "shell/shell.h"
#include "shell/tables.h"

namespace {

const char PromptStart[] = "\x1b]133;A\x07";
const char PromptEnd[] = "\x1b]133;B\x07";
const char CommandStart[] = "\x1b]133;C\x07";

bool namedTerminalProgram() {
  const char* program = getEnv("TERM_PROGRAM");
  if (program == nullptr) return false;
  for (const char* name : {"WezTerm", "iTerm.app", "vscode"})
    if (std::strcmp(program, name) == 0) return true;
  return false;
}

bool footTerminal() {
  const char* term = getEnv("TERM");
  return term != nullptr && (std::strcmp(term, "foot") == 0 || std::strcmp(term, "foot-extra") == 0);
}

}  // namespace

// The multiplexer test comes first because a shell inside one can inherit the outer terminal's
// variables.
bool terminalReadsMarks() {
  if (getEnv("TMUX") != nullptr || getEnv("STY") != nullptr) return false;
  for (const char* name : {"VTE_VERSION", "KITTY_WINDOW_ID", "WT_SESSION"})
    if (getEnv(name) != nullptr) return true;
  return namedTerminalProgram() || footTerminal();
}

String titleSequence(const char* text) {
  String sequence("\x1b]2;");
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char byte = static_cast<unsigned char>(*p);
    // Bytes from 0x80 up pass, so UTF-8 survives; without the unsigned cast they could compare as
    // negative and be dropped.
    if (byte >= 0x20 && byte != 0x7F) sequence.append(*p);
  }
  return sequence.append('\x07');
}

TerminalReports::TerminalReports(bool screen) : screen_(screen), detected_(screen && terminalReadsMarks()) {}

bool TerminalReports::marksOn() const {
  if (!screen_) return false;
  const char* option = optionText("termmarks");
  if (option == nullptr) return detected_;
  return compareNoCaseText(option, "off") != 0;
}

void TerminalReports::write(const std::string& text) const {
  conOut.write(text.c_str());
  fflush(stdout);
}

// The flags are cleared even when no mark is written, or the next line would never count as
// started.
void TerminalReports::commandEnds(int16_t status) {
  if (commandMarked_ && marksOn()) write("\x1b]133;D;" + std::to_string(exitCodeOf(status)) + "\x07");
  commandMarked_ = false;
  lineRunning_ = false;
}

void TerminalReports::beforePrompt(int16_t status) {
  if (!screen_) return;
  commandEnds(status);
  if (marksOn()) {
    std::string directory = host::directoryReport();
    // With marks off lastDirectory_ stays untouched, so a change made meanwhile is reported once
    // they are on again.
    if (directory != lastDirectory_) write(directory);
    lastDirectory_ = directory;
  }
  if (const char* title = optionText("title")) {
    time_t seconds = time(nullptr);
    struct tm now {};
    if (const struct tm* local = localtime(&seconds)) now = *local;
    String text;
    expandPrompt(title, now, text);
    write(titleSequence(text.text()).text());
  }
}

void TerminalReports::commandStarts(const String& statement) {
  // For "a; b" the second call returns here, leaving one mark and the title "a".
  if (!screen_ || lineRunning_) return;
  lineRunning_ = true;
  commandMarked_ = marksOn();
  if (commandMarked_) write(CommandStart);
  if (optionText("title") != nullptr) {
    String word, rest, name;
    statement.splitWord(word, rest);
    unquote(word.text(), name);
    write(titleSequence(name.text()).text());
  }
}

const char* TerminalReports::promptStart() const { return marksOn() ? PromptStart : ""; }

const char* TerminalReports::promptEnd() const { return marksOn() ? PromptEnd : ""; }
