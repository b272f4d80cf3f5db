/*
 * Checks the host layer's view of the environment, often against plain getenv and setenv, so that
 * both the stored and the shown form of a value are seen. Tests that change variables first list
 * them in SavedVariables. The startup test also changes how the process handles signals and puts
 * that back by hand.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>

#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

TEST(Environment, PathIsShownWithSemicolonsAndStoredWithColons) {
  SavedVariables saved({"PATH"});
  ASSERT_EQ(host::putEnv("PATH=/a;/b"), 0);
  EXPECT_STREQ(getenv("PATH"), "/a:/b");
  EXPECT_STREQ(host::getEnv("PATH"), "/a;/b");

  // Drive letters go and backslashes turn into slashes, while "rel\dir" stays relative. Reading
  // back restores only the semicolons.
  ASSERT_EQ(host::putEnv("PATH=C:\\usr\\bin;rel\\dir;c:\\x"), 0);
  EXPECT_STREQ(getenv("PATH"), "/usr/bin:rel/dir:/x");

  std::vector<std::string> all = host::environmentStrings();
  EXPECT_NE(std::find(all.begin(), all.end(), "PATH=/usr/bin;rel/dir;/x"), all.end());
}

TEST(Environment, EmptyValueRemovesAndCountsAsUnset) {
  SavedVariables saved({"ZYXSH_T"});
  ASSERT_EQ(host::putEnv("ZYXSH_T=v"), 0);
  EXPECT_STREQ(host::getEnv("ZYXSH_T"), "v");
  EXPECT_EQ(host::getEnv("zyxsh_t"), nullptr);
  ASSERT_EQ(host::putEnv("ZYXSH_T="), 0);
  EXPECT_EQ(getenv("ZYXSH_T"), nullptr);

  // Set with setenv because putEnv would remove the variable; an empty value that is present still
  // reads as unset.
  setenv("ZYXSH_T", "", 1);
  EXPECT_EQ(host::getEnv("ZYXSH_T"), nullptr);
  EXPECT_EQ(host::getEnv(""), nullptr);
  EXPECT_EQ(host::getEnv(nullptr), nullptr);
}

TEST(Environment, MalformedAssignmentsAreRefused) {
  EXPECT_EQ(host::putEnv("NOEQUALS"), -1);
  EXPECT_EQ(host::putEnv("=value"), -1);
  EXPECT_EQ(host::putEnv(nullptr), -1);
}

TEST(Environment, ValuePointerSurvivesLaterLookups) {
  SavedVariables saved({"ZYXSH_A", "ZYXSH_B"});
  host::putEnv("ZYXSH_A=first value long enough to live on the heap");
  const char* a = host::getEnv("ZYXSH_A");
  host::putEnv("ZYXSH_B=other");
  host::getEnv("ZYXSH_B");
  EXPECT_EQ(host::getEnv("ZYXSH_A"), a);
  EXPECT_STREQ(a, "first value long enough to live on the heap");
  // The old pointer is not read after this: it is only expected to outlast work on other
  // variables.
  host::putEnv("ZYXSH_A=changed");
  EXPECT_STREQ(host::getEnv("ZYXSH_A"), "changed");
}

TEST(Environment, ListingHoldsEveryVariable) {
  SavedVariables saved({"ZYXSH_L"});
  // Only the first "=" separates name from value.
  host::putEnv("ZYXSH_L=a=b");
  std::vector<std::string> all = host::environmentStrings();
  EXPECT_NE(std::find(all.begin(), all.end(), "ZYXSH_L=a=b"), all.end());
}

TEST(Startup, TempComesFromTmpdirWhenNeitherTempNorTmpIsSet) {
  SavedVariables saved({"TEMP", "TMP", "TMPDIR"});
  // initHost ignores these signals for the whole process, so the earlier actions are kept for
  // restoring.
  struct sigaction before[3];
  const int stops[3] = {SIGTSTP, SIGTTOU, SIGTTIN};
  for (int i = 0; i < 3; ++i) sigaction(stops[i], nullptr, &before[i]);

  unsetenv("TEMP");
  // An empty TMP counts as unset, so TMPDIR is used. It is still empty in the second round, which
  // therefore falls back to /tmp.
  setenv("TMP", "", 1);
  setenv("TMPDIR", "/var/tmpdir", 1);
  host::initHost();
  EXPECT_STREQ(getenv("TEMP"), "/var/tmpdir");

  unsetenv("TEMP");
  unsetenv("TMPDIR");
  host::initHost();
  EXPECT_STREQ(getenv("TEMP"), "/tmp");

  unsetenv("TEMP");
  setenv("TMP", "/t", 1);
  host::initHost();
  EXPECT_EQ(getenv("TEMP"), nullptr);

  for (int i = 0; i < 3; ++i) {
    struct sigaction now;
    sigaction(stops[i], nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << stops[i];
    sigaction(stops[i], &before[i], nullptr);
  }
}

}  // namespace
