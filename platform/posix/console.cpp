// The terminal's size.
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/host.h"

namespace host {

int screenWidth() {
  const int DefaultWidth = 80;
  for (int handle : {STDOUT_FILENO, STDIN_FILENO}) {
    struct winsize size {};
    if (ioctl(handle, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  }
  return DefaultWidth;
}

}  // namespace host

// Plain bytes until the terminal decoder lands: LF arrives as Enter.
namespace host {

bool keyboardIsTerminal() { return isatty(STDIN_FILENO) != 0; }
void beginLineInput() {}
void endLineInput() {}

int readConsoleByte() {
  unsigned char byte;
  if (read(STDIN_FILENO, &byte, 1) != 1) return -1;
  return byte == '\n' ? '\r' : byte;
}

}  // namespace host
