// The built-in commands, each a CommandFunction.
#pragma once

#include "shell/run/builtins.h"

// Name tables.
int builtinAlias(Shell& shell, const String& args);
int builtinSuffix(Shell& shell, const String& args);
int builtinOption(Shell& shell, const String& args);
int builtinFolder(Shell& shell, const String& args);
int builtinUnalias(Shell& shell, const String& args);
int builtinUnoption(Shell& shell, const String& args);
int builtinUnsuffix(Shell& shell, const String& args);
int tableCommand(Shell& shell, const String& args, Dictionary& table);

// Output.
int builtinPrint(Shell& shell, const String& args);
int builtinPrinterr(Shell& shell, const String& args);
int builtinBindkey(Shell& shell, const String& args);
int builtinSet(Shell& shell, const String& args);
int builtinXptest(Shell& shell, const String& args);
int builtinTitle(Shell& shell, const String& args);

// Directories.
int builtinCd(Shell& shell, const String& args);
int builtinDirs(Shell& shell, const String& args);
int builtinPopd(Shell& shell, const String& args);
int builtinPushd(Shell& shell, const String& args);
int builtinPwd(Shell& shell, const String& args);
// Changes drive and directory and remembers the previous one in the
// shell's session for "cd -"; 0 on success, and on failure nothing changes.
int changeDirectory(Shell& shell, const String& path);

// Flow.
int builtinElse(Shell& shell, const String& args);
int builtinEndif(Shell& shell, const String& args);
int builtinEval(Shell& shell, const String& args);
int builtinExit(Shell& shell, const String& args);
int builtinGoto(Shell& shell, const String& args);
int builtinIf(Shell& shell, const String& args);
int builtinShift(Shell& shell, const String& args);
int builtinSource(Shell& shell, const String& args);

// History.
int builtinHistory(Shell& shell, const String& args);

// Jobs.
int builtinBg(Shell& shell, const String& args);
int builtinFg(Shell& shell, const String& args);
int builtinJobs(Shell& shell, const String& args);

// Listing.
int builtinList(Shell& shell, const String& args);

// Loops and subs.
int builtinForeach(Shell& shell, const String& args);
// Without arguments lists the stored subs; otherwise collects lines up to "endsub" and stores them
// under the argument text.
int builtinSub(Shell& shell, const String& args);
