// Starting a program without the command interpreter when the command line
// holds nothing the interpreter would interpret: one exec instead of two.
// What every start needs of the environment and of PATH is kept between
// starts and read again only when it may have changed.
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
// plainCommandWords of the line that readCommandWords reads from
// `dosLine`; a line without quotes and wildcards is read straight into its
// words.
bool plainLineWords(const char* dosLine, std::vector<std::string>& words);

// The files a search for `name` along `path` (":"-separated, an empty
// element meaning the current directory) looks at, in order: `name` alone
// when it holds "/".
std::vector<std::string> filesAlong(const std::string& name, const char* path);

// The file the interpreter would execute for `name`: a name holding "/" as
// it is, unchecked (starting it tells whether it runs), else the first
// executable regular file of filesAlong. False when none.
bool findProgram(const std::string& name, const char* path, std::string& found);

// findProgram along the host PATH, with the files found remembered: all
// are forgotten when PATH changes, and when the current directory changes
// while PATH holds a relative directory; forgetProgram forgets one (whose
// start failed). A name found nowhere is looked for again every time.
bool findProgramOnPath(const std::string& name, std::string& found);
// The same along `path`, which is the host PATH now (pathSetting).
bool findProgramAlong(const std::string& name, const char* path, std::string& found);
void forgetProgram(const std::string& name);

// The environment the interpreter would give the program: the shell's own,
// with PWD naming the current directory as the interpreter sets it. Built
// again only when the environment or the current directory changed (see
// internal.h); valid until the next change.
char* const* programEnvironment();
// The value of COMSPEC in the environment that programEnvironment last
// returned: null when it is unset or empty.
const char* interpreterSetting();
// The value of PATH there, as getenv would give it.
const char* pathSetting();

}  // namespace detail
}  // namespace host
