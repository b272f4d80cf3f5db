#include "commands/builtins.h"

int builtinPrint(Shell& shell, const String& args) {
  shell.out->write(args.text()).put('\n');
  return 0;
}

int builtinPrinterr(Shell& shell, const String& args) {
  shell.err->write(args.text()).put('\n');
  return 0;
}
