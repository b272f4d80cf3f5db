// The list of the built-in commands, handed to the runner's built-in table while
// the program is initialised.
#include "commands/builtins.h"

namespace {

// Sorted by name (the runner searches it by halves), in lower case;
// every built-in has its place here.
constexpr BuiltinCommand builtinCommands[] = {
    {"alias", builtinAlias},
    {"bg", builtinBg},
    {"bindkey", builtinBindkey},
    {"cd", builtinCd},
    {"dirs", builtinDirs},
    {"else", builtinElse},
    {"endif", builtinEndif},
    {"eval", builtinEval},
    {"exit", builtinExit},
    {"fg", builtinFg},
    {"folder", builtinFolder},
    {"foreach", builtinForeach},
    {"goto", builtinGoto},
    {"history", builtinHistory},
    {"if", builtinIf, ArgumentText::AsWritten},
    {"jobs", builtinJobs},
    {"list", builtinList},
    {"ls", builtinList},
    {"option", builtinOption},
    {"popd", builtinPopd},
    // They write only to out and err: the standard handles can stay.
    {"print", builtinPrint, ArgumentText::Expanded, StandardHandles::Untouched},
    {"printerr", builtinPrinterr, ArgumentText::Expanded, StandardHandles::Untouched},
    {"pushd", builtinPushd},
    {"pwd", builtinPwd},
    {"set", builtinSet},
    {"shift", builtinShift},
    {"source", builtinSource},
    {"sub", builtinSub},
    {"suffix", builtinSuffix},
    {"title", builtinTitle, ArgumentText::Expanded, StandardHandles::Untouched},
    {"unalias", builtinUnalias},
    {"unoption", builtinUnoption},
    {"unsuffix", builtinUnsuffix},
    {"xptest", builtinXptest},
};

static_assert(inNameOrder(builtinCommands), "the built-ins sorted by name, in lower case");

const bool provided = (provideBuiltinCommands(builtinCommands,
                                              sizeof builtinCommands / sizeof builtinCommands[0]),
                       true);

}  // namespace
