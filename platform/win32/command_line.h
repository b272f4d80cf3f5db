// Command lines of the system: one text, which each program splits itself.
#pragma once

#include <string>
#include <vector>

namespace host {
namespace detail {

// The path quoted for a command line when it holds a blank or is empty.
std::string quotedProgram(const std::string& path);

// The command line that has `interpreter` run `dosLine`. cmd.exe gets
// "/s /c" and the line in one pair of quotes, which it takes off again:
// the line reaches it exactly as it is, whatever quotes it holds (without
// /s cmd.exe would take the first and the last quote of the line itself
// whenever the line begins with one). Another interpreter gets "/c" and
// the line.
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
