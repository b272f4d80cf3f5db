// The list of the built-in commands, handed to the dispatcher's table while
// the program is initialised.
#include "commands/builtins.h"

namespace {

// Sorted by name; every built-in has its place here.
const BuiltinCommand builtinCommands[] = {
    {"alias", builtinAlias},
    {"bindkey", builtinBindkey},
    {"cd", builtinCd},
    {"dirs", builtinDirs},
    {"else", builtinElse},
    {"endif", builtinEndif},
    {"eval", builtinEval},
    {"exit", builtinExit},
    {"folder", builtinFolder},
    {"foreach", builtinForeach},
    {"goto", builtinGoto},
    {"history", builtinHistory},
    {"if", builtinIf, ArgumentText::AsWritten},
    {"list", builtinList},
    {"ls", builtinList},
    {"option", builtinOption},
    {"popd", builtinPopd},
    {"print", builtinPrint},
    {"printerr", builtinPrinterr},
    {"pushd", builtinPushd},
    {"pwd", builtinPwd},
    {"set", builtinSet},
    {"shift", builtinShift},
    {"source", builtinSource},
    {"sub", builtinSub},
    {"suffix", builtinSuffix},
    {"unalias", builtinUnalias},
    {"unoption", builtinUnoption},
    {"unsuffix", builtinUnsuffix},
    {"xptest", builtinXptest},
};

const bool provided = (provideBuiltinCommands(builtinCommands,
                                              sizeof builtinCommands / sizeof builtinCommands[0]),
                       true);

}  // namespace
