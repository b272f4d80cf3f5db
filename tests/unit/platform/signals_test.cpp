#include <gtest/gtest.h>
#include <signal.h>

#include "platform/host.h"

namespace {

int interrupts = 0;
void countInterrupt(int) { ++interrupts; }

TEST(Signals, InterruptCanBeCaughtIgnoredAndDefaulted) {
  host::catchInterrupt(countInterrupt);
  raise(SIGINT);
  EXPECT_EQ(interrupts, 1);
  host::ignoreInterrupt();
  raise(SIGINT);
  EXPECT_EQ(interrupts, 1);
  host::defaultInterrupt();
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A program ended with Ctrl-\ must not end the shell too.
TEST(Signals, TheQuitKeyIsIgnoredAndDefaultedWithCtrlC) {
  struct sigaction now;
  host::ignoreInterrupt();
  sigaction(SIGQUIT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  host::defaultInterrupt();
  sigaction(SIGQUIT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(Signals, CatchingGivesBackWhatItReplaced) {
  host::ignoreInterrupt();
  EXPECT_EQ(host::catchInterrupt(countInterrupt), SIG_IGN);
  EXPECT_EQ(host::catchInterrupt(SIG_DFL), countInterrupt);
  EXPECT_EQ(host::catchInterrupt(SIG_DFL), SIG_DFL);
}

}  // namespace
