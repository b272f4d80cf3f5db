// ignore_ctrl_c MILLISECONDS
// Ignores Ctrl-C and Ctrl-Break, says so, waits that long and says that it
// ends, then ends with 0: a program that deals with the key itself and
// outlives an interpreter that Ctrl-C ended.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

BOOL WINAPI ignore(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

int main(int argc, char** argv) {
  SetConsoleCtrlHandler(ignore, TRUE);
  const int wait = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::printf("ignoring Ctrl-C for %d ms\n", wait);
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(wait));
  std::printf("ignore_ctrl_c ends\n");
  std::fflush(stdout);
  return 0;
}
