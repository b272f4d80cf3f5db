// Starting a program without the command interpreter when the command line
// holds nothing the interpreter would interpret: one exec instead of two.
#pragma once

#include <string>
#include <vector>

#include "platform/posix/command_line.h"

namespace host {
namespace detail {

// The arguments of a command line read by readCommandWords, when the line
// can start without the interpreter: false when it is empty, when a word
// holds a wildcard for the interpreter to match, or when its first word is
// one the interpreter runs itself (a keyword or a built-in of its own).
bool plainCommandWords(const std::vector<CommandWord>& line, std::vector<std::string>& words);

// The file the interpreter would execute for `name`: a name holding "/" as
// it is, else the first executable regular file along `path` (":"-separated,
// an empty element meaning the current directory). False when none.
bool findProgram(const std::string& name, const char* path, std::string& found);

// The environment the interpreter would give the program: the shell's own,
// with PWD naming the current directory as the interpreter sets it.
std::vector<std::string> programEnvironment();

}  // namespace detail
}  // namespace host
