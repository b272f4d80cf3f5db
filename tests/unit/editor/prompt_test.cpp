/*
 * Checks how a prompt template becomes text and how many columns that text leaves for typing.
 * Expansion is compared against a fixed time, so the date and time codes have constant answers;
 * the directory codes are compared against the directory the process is in. The width checks then
 * go from the visible width of a prompt, through the split of the screen, to the window a
 * ConsoleLineEditor ends up with. The working directory and optionTable outlive a single test, so
 * InDirectory and Options put them back in their destructors.
 */
#include "editor/prompt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "shell/name_tables.h"
#include "base/paths.h"
#include "editor/console_editor.h"
#include "platform/host.h"
#include "tests/unit/platform/fixtures.h"

namespace {

std::string str(const String& s) { return std::string(s.text(), s.length()); }

// Tuesday, 5 March 2024, 09:05:07.
struct tm tuesday() {
  struct tm t {};
  // Years count from 1900 and months from 0, so 124 and 2 give 2024-03; tm_wday counts from Sunday
  // as 0.
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_wday = 2;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  return t;
}

std::string expanded(const char* templ, const struct tm& when = tuesday()) {
  String out;
  expandPrompt(templ, when, out);
  return str(out);
}

std::string currentDirectory() {
  String directory;
  readCurrentDirectory(directory);
  return str(directory);
}

// Runs in a directory and comes back.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) {
    char* here = getcwd(nullptr, 0);
    // The string takes its own copy, since getcwd with a null buffer allocates one that has to be
    // freed here.
    saved = here;
    free(here);
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~InDirectory() { EXPECT_EQ(chdir(saved.c_str()), 0); }

 private:
  std::string saved;
};

class Options {
 public:
  // Clears just the two names listed, whatever was set; a test that sets another option has to add
  // it here, or the value stays for the tests after it.
  ~Options() {
    for (const char* name : {"width", "mineditwidth"}) optionTable.put(String(name), nullptr);
  }
  void set(const char* name, const char* value) {
    if (value == nullptr) {
      optionTable.put(String(name), nullptr);
    } else {
      putText(optionTable, String(name), String(value));
    }
  }
};

TEST(Prompt, CodesAreReplaced) {
  struct Case {
    const char* templ;
    const char* text;
  };
  // An unknown code keeps its dollar sign, and so does a dollar at the end: in "$$$" the first two
  // give one "$" and the third stands for itself.
  for (const Case& c : {
           Case{"plain> ", "plain> "},
           Case{"$$$A$B$C$F$G$L$Q$S$I|", "$&|()><= |"},
           Case{"$a$b$c$f$g$l$q$s$i|", "&|()><= |"},
           Case{"$E[32m$H$_$V", "\x1b[32m\b\nZYXSH"},
           Case{"$N:", "C:"},
           Case{"$D", "2024-03-05 (\x89\xce)"},
           Case{"$t", "09:05:07"},
           Case{"$X$x$1", "$X$x$1"},
           Case{"end$", "end$"},
           Case{"$", "$"},
           Case{"$$$", "$$"},
           Case{"", ""},
           Case{"\x82\xa0$G", "\x82\xa0>"},
       }) {
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(expanded(c.templ), c.text);
  }
}

TEST(Prompt, EveryWeekdayHasItsCharacter) {
  const char* const characters[] = {"\x93\xfa", "\x8c\x8e", "\x89\xce", "\x90\x85",
                                    "\x96\xd8", "\x8b\xe0", "\x93\x79"};
  for (int day = 0; day < 7; ++day) {
    struct tm when = tuesday();
    when.tm_wday = day;
    EXPECT_EQ(expanded("$D", when), std::string("2024-03-05 (") + characters[day] + ")");
  }
  // Only the date and time change, so tm_wday is still 2 and the Tuesday character is expected:
  // the weekday is taken from the field, not worked out from the date.
  struct tm late = tuesday();
  late.tm_year = 99;
  late.tm_mon = 11;
  late.tm_mday = 31;
  late.tm_hour = 23;
  late.tm_min = 59;
  late.tm_sec = 0;
  EXPECT_EQ(expanded("$T $D", late), "23:59:00 1999-12-31 (\x89\xce)");
}

TEST(Prompt, DirectoryCodes) {
  TempDir temp;
  ASSERT_EQ(mkdir(temp.file("src").c_str(), 0700), 0);
  {
    // The inner block ends before temp does, so the process has left the directory by the time
    // temp is destroyed.
    InDirectory inside(temp.file("src"));
    std::string directory = currentDirectory();
    ASSERT_EQ(directory.substr(0, 3), "C:\\");
    EXPECT_EQ(expanded("$P$G"), directory + ">");
    EXPECT_EQ(expanded("$p$g"), directory + ">");
    EXPECT_EQ(expanded("$W"), "C:src");
  }
  {
    InDirectory root("/");
    EXPECT_EQ(expanded("$W"), "C:\\");
    EXPECT_EQ(expanded("$P"), "C:\\");
  }
}

TEST(Prompt, VisibleWidth) {
  struct Case {
    const char* text;
    int columns;
  };
  // Only what follows the last newline counts, escape sequences take no columns, a double-byte
  // character takes two and a backspace counts as one.
  for (const Case& c : {Case{"C:\\WORK>", 8}, Case{"\x1b[32mC:\\WORK>\x1b[0m", 8}, Case{"", 0},
                        Case{"first line\nab", 2}, Case{"ab\n", 0}, Case{"\x82\xa0>", 3},
                        Case{"a\bb", 3}, Case{"\x1b[1;33m", 0}, Case{"\x1b", 0},
                        Case{"\x1b[2J\x1b[Hx", 1}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(visibleWidth(c.text), c.columns);
  }
}

TEST(Prompt, ColumnsLeftForTheLine) {
  struct Case {
    int prompt, screen, least;
    int avail;
    bool breakLine;
  };
  // A prompt wider than the screen wraps, so 85 on 80 columns leaves 80 - 5 = 75. The line moves
  // to a row of its own unless more than `least` columns remain: 70 leaves exactly 10 and breaks,
  // 69 leaves 11 and does not.
  for (const Case& c : {Case{8, 80, 10, 72, false}, Case{75, 80, 10, 80, true},
                        Case{70, 80, 10, 80, true}, Case{69, 80, 10, 11, false},
                        Case{85, 80, 10, 75, false}, Case{160, 80, 10, 80, false},
                        Case{1000, 80, 10, 40, false}, Case{0, 1, 10, 1, true},
                        Case{3, 10000, 10, 9997, false}, Case{0, 80, 100, 80, true}}) {
    SCOPED_TRACE(c.prompt);
    // Starts as the opposite of the expected value, so the check fails if columnsForLine leaves it
    // unset.
    bool breakLine = !c.breakLine;
    EXPECT_EQ(columnsForLine(c.prompt, c.screen, c.least, breakLine), c.avail);
    EXPECT_EQ(breakLine, c.breakLine);
  }
}

TEST(Prompt, WidthOptions) {
  Options options;
  int terminal = host::screenWidth();
  struct Case {
    const char* width;
    int screen;
  };
  // Unset, zero, negative, non-numeric and 10000 all give the terminal's width; the last case
  // takes the minimum because the terminal may have fewer than 12 columns.
  for (const Case& c : {Case{nullptr, terminal}, Case{"0", terminal}, Case{"-4", terminal},
                        Case{"wide", terminal}, Case{"10000", terminal}, Case{"1", 1},
                        Case{"12", std::min(12, terminal)}}) {
    SCOPED_TRACE(c.width ? c.width : "unset");
    options.set("width", c.width);
    EXPECT_EQ(screenColumns(), c.screen);
  }
  struct Least {
    const char* value;
    int least;
  };
  for (const Least& c : {Least{nullptr, 10}, Least{"0", 10}, Least{"x", 10}, Least{"3", 3}}) {
    options.set("mineditwidth", c.value);
    EXPECT_EQ(minimumEditColumns(), c.least);
  }
}

TEST(Prompt, TheConsoleEditorsWindowIsWhatThePromptLeavesLessOne) {
  Options options;
  options.set("width", "40");
  // Read back rather than taken as 40, since a narrower terminal limits it.
  int screen = screenColumns();
  struct Case {
    const char* templ;
    int avail;
  };
  for (const Case& c : {Case{"abcd", screen - 4}, Case{"$E[1mab$E[0m", screen - 2},
                        Case{"first$_x", screen - 1}}) {
    SCOPED_TRACE(c.templ);
    ConsoleLineEditor editor;
    editor.prompt = c.templ;
    // Runs before windowColumns() is checked, as the window is expected to follow from the prompt
    // just shown.
    EXPECT_EQ(editor.showPrompt(), c.avail);
    EXPECT_EQ(editor.windowColumns(), std::max(c.avail - 1, LineEditor::MinimumWidth));
  }
}

}  // namespace
