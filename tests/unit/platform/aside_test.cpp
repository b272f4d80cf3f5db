#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

// Work whose program stops itself with the stop key's signal while the
// work waits for it, with standard output pointed at a file of its own
// meanwhile; it notes each step and each switch.
class StoppingWork : public host::AsideWork {
 public:
  explicit StoppingWork(const std::string& file) : output(file) {}
  int run() override {
    steps.push_back("run");
    int saved = dup(1);
    int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 1);
    close(file);
    host::ProgramGroup group(host::Grouping::Shell);
    EXPECT_EQ(group.startDirect({"/bin/sh", "-c", "kill -TSTP $$; exit 5"}), 0);
    int status = group.wait();
    steps.push_back("waited " + std::to_string(status));
    EXPECT_EQ(write(1, "after\n", 6), 6);
    dup2(saved, 1);
    close(saved);
    return 9;
  }
  void comingIn() override { steps.push_back("in"); }
  void goingOut() override { steps.push_back("out"); }

  std::string output;
  std::vector<std::string> steps;
};

// The job's program stops: the work is set aside in its wait, the
// caller's standard output is its own again, and the work is a stopped
// job that only the foreground takes up. There it waits on where it
// stood, with its own standard output, and its result comes back.
TEST(RunAside, WorkSetAsideAtAStopGoesOnWhereItStood) {
  TempDir dir;
  StoppingWork work(dir.file("work"));
  struct stat before {};
  ASSERT_EQ(fstat(1, &before), 0);
  int job = -1;
  ASSERT_EQ(host::runAside(work, job), host::StoppedStatus);
  ASSERT_GT(job, 0);
  EXPECT_EQ(work.steps, (std::vector<std::string>{"in", "run", "out"}));
  struct stat between {};
  ASSERT_EQ(fstat(1, &between), 0);
  EXPECT_EQ(between.st_ino, before.st_ino);
  EXPECT_TRUE(host::jobRunsInShell(job));
  std::string ended;
  EXPECT_EQ(host::jobState(job, ended), host::JobState::Stopped);
  EXPECT_GT(host::jobProcess(job), 0);
  EXPECT_EQ(host::continueInBackground(job), -1);
  EXPECT_EQ(host::continueInForeground(job), 9);
  EXPECT_EQ(work.steps, (std::vector<std::string>{"in", "run", "out", "in", "waited 5", "out"}));
  EXPECT_EQ(dir.read("work"), "after\n");
  EXPECT_FALSE(host::jobRunsInShell(job));
  EXPECT_EQ(host::continueInForeground(job), -1);
}

// Work whose job (a program reading the work's pipe) runs on while a
// program the work starts later stops itself: that program joined the
// job's group, the work is set aside in the wait for it alone, and taken
// up again it waits on for it, then for the job.
class JoiningWork : public host::AsideWork {
 public:
  explicit JoiningWork(const std::string& file) : groupFile(file) {}
  int run() override {
    int readEnd = -1, writeEnd = -1;
    EXPECT_EQ(host::makePipe(readEnd, writeEnd), 0);
    int savedIn = dup(0);
    dup2(readEnd, 0);
    close(readEnd);
    host::ProgramGroup job(host::Grouping::Shell);
    EXPECT_EQ(job.startDirect({"/bin/sh", "-c", "cat > /dev/null; exit 4"}), 0);
    dup2(savedIn, 0);
    close(savedIn);
    host::ProgramGroup later(host::Grouping::Alone);
    EXPECT_EQ(later.startDirect({"/bin/sh", "-c",
                                 "cut -d' ' -f5 /proc/$$/stat > " + groupFile + "; kill -TSTP $$; exit 6"}),
              0);
    steps.push_back("later " + std::to_string(later.wait()));
    close(writeEnd);
    steps.push_back("job " + std::to_string(job.wait()));
    return 0;
  }
  void comingIn() override {}
  void goingOut() override {}

  std::string groupFile;
  std::vector<std::string> steps;
};

TEST(RunAside, ProgramsStartedLaterJoinTheJob) {
  if (access("/proc/self/stat", R_OK) != 0) GTEST_SKIP() << "no /proc";
  TempDir dir;
  JoiningWork work(dir.file("group"));
  int job = -1;
  ASSERT_EQ(host::runAside(work, job), host::StoppedStatus);
  ASSERT_GT(job, 0);
  EXPECT_TRUE(work.steps.empty());
  EXPECT_EQ(dir.read("group"), std::to_string(host::jobProcess(job)) + "\n");
  EXPECT_EQ(host::continueInForeground(job), 0);
  EXPECT_EQ(work.steps, (std::vector<std::string>{"later 6", "job 4"}));
}

// Work that nothing stops ends in the one run, as no job; the next work
// runs on the same stack (every statement of the prompt runs aside), and
// no work runs on the caller's.
TEST(RunAside, WorkThatEndsIsNoJob) {
  struct Ending : host::AsideWork {
    int run() override {
      where = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
      return host::canRunAside() ? 1 : 2;
    }
    void comingIn() override {}
    void goingOut() override {}
    uintptr_t where = 0;
  } first, second;
  int job = -1;
  EXPECT_EQ(host::runAside(first, job), 2);
  EXPECT_EQ(job, 0);
  EXPECT_EQ(host::runAside(second, job), 2);
  EXPECT_EQ(job, 0);
  EXPECT_EQ(first.where, second.where);
  const uintptr_t caller = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  EXPECT_GT(first.where > caller ? first.where - caller : caller - first.where, uintptr_t(1) << 20);
}

}  // namespace
