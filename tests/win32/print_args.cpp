// print_args [ARGUMENT ...]
// Writes each argument as the C library's command line splitting gives it,
// in brackets, on one line: the words a program receives from a command
// line.
#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("[%s]", argv[i]);
  std::printf("\n");
  return 0;
}
