// Helpers shared by the Windows implementation of the host layer.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/text.h"

namespace host {
namespace detail {

// ---- Text ------------------------------------------------------------------

// The code page of the shell's bytes: the console's output code page, or
// the ANSI code page when there is no console. Everything that crosses to
// a W function of the system (paths, the environment, command lines, keys)
// is turned into UTF-16 through it and back.
unsigned textCodePage();
void setTextCodePage(unsigned codePage);
// The character walk a code page gives: UTF-8 for 65001, one byte one
// character for a single-byte page (437, 850, 1252 ...), Shift-JIS for 932
// and the other double-byte pages (whose lead bytes it only comes near).
TextEncoding encodingOfCodePage(unsigned codePage);
// The code page and the walk it gives, together: the one switch of both.
void useTextCodePage(unsigned codePage);
// Picks the code page and the walk from the console (at start, and before
// the command line is read).
void chooseTextCodePage();
// Once the page was picked from the console, picks it again: after every
// program, which may have changed the console's page (`chcp`). A page set
// by hand (a test's) stays.
void followConsoleCodePage();

std::wstring widen(const char* text);
std::wstring widen(const char* text, int length);
inline std::wstring widen(const std::string& text) { return widen(text.c_str()); }
std::string narrow(const wchar_t* text, size_t length);
inline std::string narrow(const std::wstring& text) { return narrow(text.data(), text.size()); }

// errno for the system error code of the last call, so that the shell's
// messages (which read errno) say what went wrong.
void setErrnoFromLastError();

// ---- Paths -----------------------------------------------------------------

// The host path for a DOS path, in UTF-16: separators become "\", and NUL
// and CON wherever they stand name the devices. False for a null path.
bool resolvePath(const char* dosPath, std::wstring& out);

// The whole path for a path (relative to the current directory, or to the
// current directory of its drive); empty when there is none.
std::wstring fullPath(const std::wstring& path);

// The directory part of a DOS path (up to and with its last separator,
// else empty) and the name after it, walking characters as the shell does.
void splitDirectory(const std::string& path, std::string& directory, std::string& name);

// ---- Status ----------------------------------------------------------------

// Seconds or nanoseconds since 1970 of a FILETIME (100 ns since 1601).
time_t unixTime(const FILETIME& time);
int64_t unixNanoseconds(const FILETIME& time);

// The DOS attribute bits of the system's attributes (they are the same bits).
int dosAttributes(DWORD attributes);

// The status of what a path names, following links (a dangling one reports
// itself); false when it does not exist. The name is left as it was.
bool statFollowing(const std::wstring& path, FileInfo& out);

// ---- Console ---------------------------------------------------------------

// The console in its normal mode for as long as this lives, should a line
// be in the editor's mode: a child program always starts with the normal
// mode. The normal mode is the one the console had when the shell started;
// a program that ended normally may change it (`mode`, say), and after one
// killed by an exception or Ctrl-C (which may have left the console in a
// mode of its own) it is put back.
class NormalConsoleMode {
 public:
  NormalConsoleMode();
  ~NormalConsoleMode();
  NormalConsoleMode(const NormalConsoleMode&) = delete;
  NormalConsoleMode& operator=(const NormalConsoleMode&) = delete;
  // The program ended with this exit code.
  void programEnded(DWORD exitCode);

 private:
  bool wasEditing_;
};

// Set up once at start: the console's modes are noted and put back at
// every exit; output gets virtual terminal processing where the console
// has it, so the ANSI sequences of the shell act.
void prepareConsole();
// What writeByte held for the console is written: before a key is read,
// before a program starts, at exit.
void flushConsoleOutput();
// Standard output or error now writes to another file (or may): what is
// held for the console is written, and what writeText knew of them is
// looked at again.
void forgetOutputConsoles();
// The control handler's Ctrl-C while a line is edited: where the console
// delivers Ctrl-C only as a control event, never as the key (wine), it is
// the key 03h, which the editor binds (abort). False when no line is
// edited: then it is an interrupt.
bool ctrlCAsKey();
// Puts the modes the console had at start back, for good (at exit, and
// when Ctrl-C or the closing of the window ends the shell).
void restoreConsole();

// ---- Control events --------------------------------------------------------

// Installs the shell's console control handler (once).
void installControlHandler();
// Set when the shell is asked to end (see watchEndSignals): an event the
// key reader waits on besides the console.
HANDLE endRequestEvent();

// An exit code that is a status of the system (0x80000000 and above): the
// program was ended by an exception, or by Ctrl-C (STATUS_CONTROL_C_EXIT).
bool killedByException(DWORD exitCode);
// The report of a program killed by an exception: its name and code, and a
// line end; "" for Ctrl-C and for a program that ended normally.
std::string deathReport(DWORD exitCode);

// The shell's side of the control events while it waits for one program:
// an interrupt that came meanwhile stays, whatever the program's exit code
// says (wine's cmd.exe reports 0 after Ctrl-C, and a program may deal
// with the key and end normally), so the work begun at the prompt stops,
// as cmd.exe stops a batch file; a program killed by an exception is
// reported on standard error. The console sends the events to every
// program attached to it, so the program gets Ctrl-C and the closing of
// the window itself.
class ProgramSignals {
 public:
  ProgramSignals() = default;
  ProgramSignals(const ProgramSignals&) = delete;
  ProgramSignals& operator=(const ProgramSignals&) = delete;
  void ended(DWORD exitCode);
};

}  // namespace detail
}  // namespace host
