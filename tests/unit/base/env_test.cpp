/*
 * Looks up environment variables through getEnv with names in several casings: the exact name
 * comes first, then its upper-case copy, then the fallback. ScopedEnv sets the variables a case
 * needs or, given null, unsets them.
 */
#include "base/env.h"

#include <gtest/gtest.h>

#include "tests/unit/base/stream_fixtures.h"

namespace {

struct EnvCase {
  const char* label;
  const char* exact;  // value of zyxsh_probe (null: unset)
  const char* upper;  // value of ZYXSH_PROBE
  const char* fallback;
  const char* expected;
};

// Found by googletest when it prints a parameter, so a failure names the case.
void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.label; }

class GetEnvCases : public ::testing::TestWithParam<EnvCase> {};

TEST_P(GetEnvCases, ExactNameThenUpperCaseThenFallback) {
  const EnvCase& c = GetParam();
  ScopedEnv env;
  env.set("zyxsh_probe", c.exact).set("ZYXSH_PROBE", c.upper);
  const char* value = getEnv("zyxsh_probe", c.fallback);
  if (c.expected == nullptr)
    EXPECT_EQ(value, nullptr);
  else
    EXPECT_STREQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Env, GetEnvCases,
    ::testing::Values(EnvCase{"ExactWins", "lower", "UPPER", "fb", "lower"},
                      EnvCase{"UpperCaseCopy", nullptr, "UPPER", "fb", "UPPER"},
                      EnvCase{"EmptyCountsAsUnset", "", "UPPER", "fb", "UPPER"},
                      EnvCase{"BothEmptyGiveFallback", "", "", "fb", "fb"},
                      EnvCase{"UnsetGivesFallback", nullptr, nullptr, "fb", "fb"},
                      EnvCase{"NullFallback", nullptr, nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<EnvCase>& tested) { return tested.param.label; });

// Without a name the fallback does not apply, so a caller passing one can still get null.
TEST(Env, NullOrEmptyNameGivesNullNotTheFallback) {
  EXPECT_EQ(getEnv(nullptr, "fb"), nullptr);
  EXPECT_EQ(getEnv("", "fb"), nullptr);
}

TEST(Env, UpperCasingTouchesOnlyAsciiLetters) {
  ScopedEnv env;
  // "zyXsh_2_x" becomes "ZYXSH_2_X", the digit and underscores kept.
  env.set("ZYXSH_2_X", "found");
  EXPECT_STREQ(getEnv("zyXsh_2_x"), "found");
}

TEST(Env, PathIsSeenWithSemicolons) {
  ScopedEnv env;
  env.set("PATH", "/bin:/usr/bin");
  // "path" is found as PATH, and the host's colons come back as semicolons.
  EXPECT_STREQ(getEnv("path"), "/bin;/usr/bin");
}

}  // namespace
