#include "shell/run/jobs.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/shell/shell_fixtures.h"

namespace {

// The host jobs these stand for do not exist: the host reports them as
// ended whenever it is asked, so only what the table keeps itself is
// looked at here (numbers, names, marks, the warning at the end).
class JobTableTest : public ::testing::Test {
 protected:
  std::string said;
  CaptureWriter err{said};
  JobTable table;

  int numberOf(const char* name) {
    Job* job = table.find(String(name));
    return job != nullptr ? job->number : 0;
  }
};

TEST_F(JobTableTest, StoppedJobsAreNumberedAndReported) {
  table.addStopped(901, String("  vim notes.txt "), err);
  table.addStopped(902, String("make | tail -3"), err);
  EXPECT_EQ(said, "[1]+ Stopped  vim notes.txt\n[2]+ Stopped  make | tail -3\n");
}

struct NameCase {
  const char* name;
  int number;  // 0: no such job
};

class JobNames : public JobTableTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(JobNames, NameTheJob) {
  table.addStopped(901, String("first"), err);
  table.addStopped(902, String("second"), err);
  table.addStopped(903, String("third"), err);
  EXPECT_EQ(numberOf(GetParam().name), GetParam().number) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, JobNames,
    ::testing::Values(NameCase{"", 3}, NameCase{"+", 3}, NameCase{" + ", 3}, NameCase{"-", 2},
                      NameCase{"1", 1}, NameCase{"3", 3}, NameCase{"4", 0}, NameCase{"0", 0},
                      // The other shells' form reaches fg with %1 expanded;
                      // as written it names nothing.
                      NameCase{"%1", 0}, NameCase{"1x", 0}, NameCase{"x", 0}, NameCase{"-1", 0},
                      NameCase{"99999999999999999999", 0}));

TEST_F(JobTableTest, NoCurrentJobInAnEmptyTable) {
  EXPECT_EQ(numberOf(""), 0);
  EXPECT_EQ(numberOf("-"), 0);
  table.addStopped(901, String("only"), err);
  EXPECT_EQ(numberOf("-"), 0);
}

// A job that came back and ended is forgotten; the next one takes the
// number after the highest still in use, and the one before the newest
// is the previous one again.
TEST_F(JobTableTest, EndedJobsAreForgotten) {
  table.addStopped(901, String("first"), err);
  table.addStopped(902, String("second"), err);
  table.cameBack(*table.find(String("2")), 0, err);
  EXPECT_EQ(numberOf("2"), 0);
  EXPECT_EQ(numberOf("+"), 1);
  table.addStopped(903, String("third"), err);
  EXPECT_EQ(numberOf("+"), 2);
  EXPECT_EQ(numberOf("-"), 1);
}

TEST_F(JobTableTest, StoppedJobsHoldBackTheEndOnce) {
  EXPECT_FALSE(table.holdBackEnd(err));
  table.addStopped(901, String("sleep 30"), err);
  said.clear();
  EXPECT_TRUE(table.holdBackEnd(err));
  EXPECT_EQ(said, "There are stopped jobs.\n");
  EXPECT_FALSE(table.holdBackEnd(err));
  EXPECT_EQ(said, "There are stopped jobs.\n");
}

// A job that stops after the warning makes the next end warn again.
TEST_F(JobTableTest, ANewStopWarnsAgain) {
  table.addStopped(901, String("a"), err);
  EXPECT_TRUE(table.holdBackEnd(err));
  table.addStopped(902, String("b"), err);
  EXPECT_TRUE(table.holdBackEnd(err));
}

}  // namespace
