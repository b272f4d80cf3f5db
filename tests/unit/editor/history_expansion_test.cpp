#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/history.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

struct ExpandCase {
  const char* line;
  // The expansion, or the message when `result` is -1.
  const char* expected;
  // The defaults let a case give just a line and its expansion. An explicit {} for the history
  // means that the line has no predecessor.
  int result = 0;
  // The history before the line; the line itself is the newest entry.
  std::vector<const char*> earlier = {"cd work", "make all"};
};

// Found by gtest through the namespace of ExpandCase; a failing case then shows its line instead
// of the bytes of the struct.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.line; }

class ExpandHistoryCases : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandHistoryCases, ExpandsTheDesignators) {
  const ExpandCase& c = GetParam();
  ScopedEnv env;
  // One variable is set and the other removed: "!%HISTVAR%" searches for "ma" and finds "make
  // all", while the unset name stays as written and matches nothing.
  env.set("HISTVAR", "ma").set("HISTUNSET", nullptr);
  History history;
  for (const char* line : c.earlier) history.appendCopy(String(line));
  history.appendCopy(String(c.line));
  String out("kept ");
  EXPECT_EQ(expandHistory(history, String(c.line), out), c.result);
  EXPECT_EQ(std::string(out.text()), (c.result == 0 ? "kept " : "") + std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    History, ExpandHistoryCases,
    ::testing::Values(
        // Events.
        ExpandCase{"!!", "make all"},
        ExpandCase{"echo !!:1 x", "echo all x"},
        ExpandCase{"!0", "cd work"},
        ExpandCase{"!1", "make all"},
        ExpandCase{"!-2", "cd work"},
        ExpandCase{"!-1:0", "make"},
        ExpandCase{"!m", "make all"},
        ExpandCase{"!c", "cd work"},
        ExpandCase{"!?wor?", "cd work"},
        ExpandCase{"!?ll", "make all"},
        ExpandCase{"!?a?:1", "all"},
        ExpandCase{"!2", "!2"},  // the line being expanded, by its index
        // An index that names no line fails the line, whatever follows.
        ExpandCase{"x !5 y", "!5: event not found.\n", -1},
        ExpandCase{"!99999999999999999999", "!99999999999999999999: event not found.\n", -1},
        ExpandCase{"!-99999999999999999999", "!-99999999999999999999: event not found.\n", -1},
        ExpandCase{"!-9", "!-9: event not found.\n", -1},
        ExpandCase{"!4000:1", "!4000:1: event not found.\n", -1},
        ExpandCase{"!4000:s/a/b/", "!4000: event not found.\n", -1},
        ExpandCase{"!x", "!x: event not found.\n", -1},
        ExpandCase{"ls !?zz? more", "!?zz: event not found.\n", -1},
        ExpandCase{"!?", "!?: event not found.\n", -1, {}},
        ExpandCase{"!-x", "!-x: event not found.\n", -1},
        ExpandCase{"!\"make a\"", "make all"},
        ExpandCase{"!%HISTVAR%", "make all"},
        ExpandCase{"!%HISTUNSET%", "!%HISTUNSET%: event not found.\n", -1},
        ExpandCase{"!m>out", "make all>out"},
        ExpandCase{"a ! b", "a make all b"},
        // Selectors.
        ExpandCase{"!$", "all"},
        ExpandCase{"!^", "all"},
        ExpandCase{"!*", "all "},
        ExpandCase{"!:0", "make"},
        ExpandCase{"!0:1", "work"},
        // A word the event does not have, or a selector that is not one.
        ExpandCase{"rm -r C:\\tmp\\victim\\!:7", "!:7: bad word specifier.\n", -1},
        ExpandCase{"!0:5", "!0:5: bad word specifier.\n", -1},
        ExpandCase{"!0:2 x", "!0:2: bad word specifier.\n", -1},
        ExpandCase{"!0:1-2", "!0:1-2: bad word specifier.\n", -1},
        ExpandCase{"!!1-$ x", "!!1-$: bad word specifier.\n", -1},
        ExpandCase{"!!:s/a/b/", "!!:s: bad word specifier.\n", -1},
        ExpandCase{"!!:", "!!:: bad word specifier.\n", -1},
        ExpandCase{"!$", "!$: bad word specifier.\n", -1, {""}},
        ExpandCase{"!!$", "all"},
        ExpandCase{"!!:x", "!!:x: bad word specifier.\n", -1},
        ExpandCase{"!!-x", "make all-x"},
        ExpandCase{"!$-x", "all-x"},
        ExpandCase{"!*", "a \"b c\" d ", 0, {"p a \"b c\"   d"}},
        ExpandCase{"!^!$", "\"b c\"d", 0, {"p \"b c\"   d"}},
        ExpandCase{"!*", "", 0, {"single"}},
        ExpandCase{"!^", "!^: bad word specifier.\n", -1, {"single"}},
        ExpandCase{"!$", "single", 0, {"single"}},
        // The previous line when there is none.
        ExpandCase{"a!!b", "!!: event not found.\n", -1, {}},
        ExpandCase{"[!$]", "!$: event not found.\n", -1, {}},
        ExpandCase{"!*", "!*: event not found.\n", -1, {}},
        ExpandCase{"a ! b", "!: event not found.\n", -1, {}},
        // Copying.
        ExpandCase{"echo !", "echo "},
        ExpandCase{"echo \"!!\" !!", "echo \"!!\" make all"},
        ExpandCase{"echo \"a\"!!", "echo \"a\"make all"},
        // A byte after a lead byte is half of its character, never a
        // designator or a quote.
        ExpandCase{"\x81!!!", "\x81!make all"},
        ExpandCase{"\x81\"!!", "\x81\"make all"},
        ExpandCase{"plain text", "plain text"}));

// The "echo " put in beforehand must be gone, so that a caller can print the output as it stands.
TEST(History, FailedExpansionLeavesOnlyTheMessage) {
  History history;
  history.appendCopy(String("!nothing"));
  String out("echo ");
  EXPECT_EQ(expandHistory(history, String("!nothing"), out), -1);
  EXPECT_STREQ(out.text(), "!nothing: event not found.\n");
}

}  // namespace
