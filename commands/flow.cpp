#include "commands/builtins.h"

// Stops the shell that runs it; the argument text is ignored.
int builtinExit(Shell&, const String&) { return -1; }
