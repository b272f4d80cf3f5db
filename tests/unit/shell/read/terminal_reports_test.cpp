#include "shell/read/terminal_reports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The variables the detection reads, set as a case gives them and put back
// as they were afterwards.
class TerminalEnvironment {
 public:
  TerminalEnvironment() {
    for (const char* name : kNames) {
      const char* value = getenv(name);
      saved_.push_back(value != nullptr ? std::string(value) : std::string());
      wasSet_.push_back(value != nullptr);
      unsetenv(name);
    }
  }
  ~TerminalEnvironment() {
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
      if (wasSet_[i]) setenv(kNames[i], saved_[i].c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }
  TerminalEnvironment(const TerminalEnvironment&) = delete;
  TerminalEnvironment& operator=(const TerminalEnvironment&) = delete;

  static constexpr const char* kNames[] = {"TERM_PROGRAM", "VTE_VERSION", "KITTY_WINDOW_ID", "WT_SESSION",
                                           "TERM",         "TMUX",        "STY"};

 private:
  std::vector<std::string> saved_;
  std::vector<bool> wasSet_;
};

struct DetectionCase {
  std::vector<std::pair<const char*, const char*>> variables;
  bool marks;
};

// What a terminal says of itself; a multiplexer in between wins, since it
// would hand the marks to whichever pane it shows.
const DetectionCase detectionCases[] = {
    {{}, false},
    {{{"TERM", "xterm-256color"}}, false},
    {{{"TERM_PROGRAM", "WezTerm"}}, true},
    {{{"TERM_PROGRAM", "iTerm.app"}}, true},
    {{{"TERM_PROGRAM", "vscode"}}, true},
    {{{"TERM_PROGRAM", "Apple_Terminal"}}, false},
    {{{"TERM_PROGRAM", "wezterm"}}, false},
    {{{"VTE_VERSION", "7006"}}, true},
    {{{"KITTY_WINDOW_ID", "1"}}, true},
    {{{"WT_SESSION", "a0c6e9a2-1"}}, true},
    {{{"TERM", "foot"}}, true},
    {{{"TERM", "foot-extra"}}, true},
    {{{"TERM", "footnote"}}, false},
    {{{"VTE_VERSION", "7006"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, false},
    {{{"KITTY_WINDOW_ID", "1"}, {"STY", "1.pts-0.host"}}, false},
    {{{"TERM_PROGRAM", "vscode"}, {"TMUX", "x"}}, false},
    // Set but empty counts as unset, as everywhere in the shell.
    {{{"VTE_VERSION", ""}}, false},
    {{{"VTE_VERSION", "7006"}, {"TMUX", ""}}, true},
};

TEST(TerminalReadsMarks, FromWhatTheTerminalSaysOfItself) {
  for (const DetectionCase& c : detectionCases) {
    TerminalEnvironment environment;
    std::string shown;
    for (const auto& variable : c.variables) {
      setenv(variable.first, variable.second, 1);
      shown += std::string(variable.first) + "=" + variable.second + " ";
    }
    EXPECT_EQ(terminalReadsMarks(), c.marks) << shown;
  }
}

struct TitleCase {
  const char* text;
  const char* sequence;
};

// A title is one line: control bytes (a BEL or an ESC would end the
// sequence, a line feed would break the title) are dropped, everything
// else, UTF-8 included, stays.
const TitleCase titleCases[] = {
    {"", "\x1b]2;\x07"},
    {"C:\\work - zyxsh", "\x1b]2;C:\\work - zyxsh\x07"},
    {"a\nb\rc\td", "\x1b]2;abcd\x07"},
    {"bell\x07 esc\x1b]0;evil", "\x1b]2;bell esc]0;evil\x07"},
    {"del\x7f!", "\x1b]2;del!\x07"},
    {"caf\xC3\xA9 \xE6\x97\xA5", "\x1b]2;caf\xC3\xA9 \xE6\x97\xA5\x07"},
};

TEST(TitleSequence, DropsTheControlCharactersOfTheText) {
  for (const TitleCase& c : titleCases) EXPECT_STREQ(titleSequence(c.text).text(), c.sequence) << c.text;
}

}  // namespace
