// console_resize COLUMNS [MILLISECONDS]
// Waits that long, then makes the console's window and screen buffer
// COLUMNS wide, as a user's resize of the window does: the console tells
// the programs reading it with a window size event. Started in the
// background ("start /b"), it resizes the console while the shell edits a
// line (wine's console does not follow the terminal's size).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2) Sleep(static_cast<DWORD>(std::atoi(argv[2])));
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) return 1;
  SHORT columns = static_cast<SHORT>(std::atoi(argv[1]));
  // The window must fit the buffer at every step: a narrower window first,
  // a wider buffer first.
  SMALL_RECT window = info.srWindow;
  window.Right = static_cast<SHORT>(window.Left + columns - 1);
  COORD size = {columns, info.dwSize.Y};
  bool narrower = columns < info.dwSize.X;
  bool done = narrower ? SetConsoleWindowInfo(out, TRUE, &window) && SetConsoleScreenBufferSize(out, size)
                       : SetConsoleScreenBufferSize(out, size) && SetConsoleWindowInfo(out, TRUE, &window);
  return done ? 0 : 1;
}
