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
