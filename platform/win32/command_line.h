// Command lines of the system: one text, which each program splits itself.
#pragma once

#include <string>
#include <vector>

namespace host {
namespace detail {

// The path quoted for a command line when it holds a blank or is empty.
std::string quotedProgram(const std::string& path);

// The DOS command line `dosLine` (one simple command: the shell has taken
// out its pipes and redirections) written for cmd.exe, so that cmd.exe
// acts on nothing it holds and the program receives the line as it is.
// Outside double quotes "&", "|", "<", ">", "^", "(" and ")" get a caret,
// which cmd.exe takes off again; a "%" gets a caret after it (before the
// next character, unless that is a blank, a double quote or a character
// that has its own caret), so that no variable name begins there: cmd.exe
// expands "%NAME%" before it takes the carets off, and no variable's name
// begins with a caret. A double-quoted span stays as it is, quotes and
// all: cmd.exe acts on nothing inside it but "%NAME%" of a variable that
// is set, which nothing can stop without changing the text that cmd.exe's
// own commands and batch files see. The walk goes by characters, so a
// trail byte equal to "^" or "|" is left alone.
std::string cmdCommandLine(const std::string& dosLine);

// The command line that has `interpreter` run `dosLine`. cmd.exe gets
// "/v:off" (no "!NAME!" expansion, whatever the registry says), "/s /c"
// and the line as cmdCommandLine writes it, in one pair of quotes that
// cmd.exe takes off again: the line reaches it exactly as it is, whatever
// quotes it holds (without /s cmd.exe would take the first and the last
// quote of the line itself whenever the line begins with one). Another
// interpreter gets "/c" and the line as it is.
std::string interpreterLine(const std::string& interpreter, const std::string& dosLine);

// True when the path names cmd.exe (letter case aside, with or without its
// extension).
bool isCmd(const std::string& path);

// The program words[0] names, as a DOS program start finds it: a name with
// a directory or drive as it is, else in the current directory and then
// along `path` (";"-separated); a name without an extension with each of
// `extensions` (the ";" list of PATHEXT, ".com;.exe;.bat;.cmd" without
// it). Empty when nothing is found.
std::string findProgram(const std::string& name, const char* path, const char* extensions);

// True for a name that ends in .bat or .cmd: a batch file, which only the
// interpreter runs.
bool isBatchFile(const std::string& path);

}  // namespace detail
}  // namespace host
