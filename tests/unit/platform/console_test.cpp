#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/host.h"

namespace {

// Standard output temporarily on a pseudo-terminal of the given width.
class TerminalOnStdout {
 public:
  explicit TerminalOnStdout(unsigned short columns) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    struct winsize size {};
    size.ws_col = columns;
    size.ws_row = 24;
    ioctl(slave_, TIOCSWINSZ, &size);
    fflush(stdout);
    saved_ = dup(1);
    dup2(slave_, 1);
  }
  ~TerminalOnStdout() {
    if (saved_ >= 0) dup2(saved_, 1), close(saved_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ready() const { return saved_ >= 0; }

 private:
  int master_ = -1, slave_ = -1, saved_ = -1;
};

TEST(Console, WidthIsTheTerminals) {
  int width = 0;
  {
    TerminalOnStdout terminal(123);
    ASSERT_TRUE(terminal.ready());
    width = host::screenWidth();
  }
  EXPECT_EQ(width, 123);
}

TEST(Console, WidthIsEightyWhenUnknown) {
  fflush(stdout);
  int savedOut = dup(1), savedIn = dup(0);
  int nul = open("/dev/null", O_RDWR);
  dup2(nul, 1);
  dup2(nul, 0);
  int width = host::screenWidth();
  dup2(savedOut, 1);
  dup2(savedIn, 0);
  close(savedOut);
  close(savedIn);
  close(nul);
  EXPECT_EQ(width, 80);
}

}  // namespace
