// exit_with CODE
// Ends with CODE (decimal, or hexadecimal after 0x), as a program ended by
// an exception or by Ctrl-C ends with the status of the system.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ExitProcess(argc > 1 ? static_cast<UINT>(std::strtoul(argv[1], nullptr, 0)) : 0);
}
