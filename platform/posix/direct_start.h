// Starting a program without the command interpreter when the command line
// holds nothing the interpreter would interpret: one exec instead of two.
#pragma once

#include <string>
#include <vector>

namespace host {
namespace detail {

// The words of a host command line that the interpreter would run as one
// plain program with plain arguments, or false when the line holds quoting,
// expansion, redirection, an operator, a comment, an assignment before the
// command, or a first word that the interpreter treats as a keyword or a
// built-in of its own.
bool plainCommandWords(const std::string& hostLine, std::vector<std::string>& words);

// The file the interpreter would execute for `name`: a name holding "/" as
// it is, else the first executable regular file along `path` (":"-separated,
// an empty element meaning the current directory). False when none.
bool findProgram(const std::string& name, const char* path, std::string& found);

// The environment the interpreter would give the program: the shell's own,
// with PWD naming the current directory as the interpreter sets it.
std::vector<std::string> programEnvironment();

}  // namespace detail
}  // namespace host
