// The environment on the Windows host.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

TEST(WinEnvironment, SetsFindsAndRemovesAsTheSystemDoes) {
  SavedVariable saved(L"ZYX_TEST");
  ASSERT_EQ(host::putEnv("ZYX_TEST=a;b c"), 0);
  ASSERT_NE(host::getEnv("ZYX_TEST"), nullptr);
  EXPECT_STREQ(host::getEnv("ZYX_TEST"), "a;b c");
  // Names are the system's: letter case does not matter.
  EXPECT_STREQ(host::getEnv("zyx_test"), "a;b c");
  // Comparing const char pointers with EXPECT_EQ compares addresses, not text. A caller may thus
  // hold the pointer across another lookup of the unchanged variable.
  const char* before = host::getEnv("ZYX_TEST");
  EXPECT_EQ(host::getEnv("ZYX_TEST"), before) << "the pointer stays while the value does";
  // An empty value removes the variable, as SET does in DOS, so putEnv cannot leave one that is
  // set but empty. An empty name or a missing "=" is refused with -1.
  ASSERT_EQ(host::putEnv("ZYX_TEST="), 0);
  EXPECT_EQ(host::getEnv("ZYX_TEST"), nullptr);
  EXPECT_EQ(host::putEnv("ZYX_TEST="), 0) << "removing what is not there";
  EXPECT_EQ(host::putEnv("=x"), -1);
  EXPECT_EQ(host::putEnv("no equals"), -1);
}

TEST(WinEnvironment, PathStaysTheListItIs) {
  SavedVariable saved(L"PATH");
  ASSERT_EQ(host::putEnv("PATH=C:\\a;D:\\b c"), 0);
  EXPECT_STREQ(host::getEnv("PATH"), "C:\\a;D:\\b c");
  std::vector<std::string> all = host::environmentStrings();
  EXPECT_NE(std::find(all.begin(), all.end(), "PATH=C:\\a;D:\\b c"), all.end());
}

TEST(WinEnvironment, TheDrivesDirectoriesAreNoVariables) {
  // Windows keeps a drive's current directory in a hidden variable of this form. Setting one makes
  // sure there is an entry to leave out.
  SetEnvironmentVariableW(L"=C:", L"C:\\windows");
  for (const std::string& entry : host::environmentStrings()) EXPECT_NE(entry[0], '=') << entry;
}

TEST(WinEnvironment, TextCrossesThroughTheCodePage) {
  SavedVariable saved(L"ZYX_TEST");
  host::detail::setTextCodePage(CP_UTF8);
  ASSERT_EQ(host::putEnv("ZYX_TEST=\xe3\x81\x82"), 0);
  wchar_t wide[8] = {};
  GetEnvironmentVariableW(L"ZYX_TEST", wide, 8);
  EXPECT_EQ(std::wstring(wide), L"\x3042");
  // Only the code page changes, not the variable: the one character U+3042, put in as three UTF-8
  // bytes, must now come back as two bytes of page 932. The value is therefore converted for the
  // page in force when it is read.
  host::detail::setTextCodePage(932);
  EXPECT_STREQ(host::getEnv("ZYX_TEST"), "\x82\xa0");
  host::detail::setTextCodePage(1252);
}

TEST(WinEncoding, TheCodePagePicksTheWalk) {
  // Page 936 is not Shift-JIS but is double-byte too, so it shares that walk; the single-byte
  // pages take every byte as a character.
  struct {
    unsigned page;
    TextEncoding walk;
  } const cases[] = {
      {CP_UTF8, TextEncoding::Utf8},       {932, TextEncoding::ShiftJis},
      {936, TextEncoding::ShiftJis},       {437, TextEncoding::SingleByte},
      {850, TextEncoding::SingleByte},     {1252, TextEncoding::SingleByte},
      {1251, TextEncoding::SingleByte},
  };
  for (const auto& c : cases) EXPECT_EQ(host::detail::encodingOfCodePage(c.page), c.walk) << c.page;
}

}  // namespace
