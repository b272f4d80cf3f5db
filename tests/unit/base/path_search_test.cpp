/*
 * Checks how a semicolon-separated directory list is cut into items and how a file name is judged
 * to be a program. directoriesOf gathers what eachPathDirectory hands to its callback, so whole
 * vectors can be compared. The program test sets PATHEXT first and only then builds a new
 * ProgramNames for the row, so no row depends on the one before.
 */
#include "base/path_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/base/stream_fixtures.h"

namespace {

std::vector<std::string> directoriesOf(const char* list, int most = 100) {
  std::vector<std::string> seen;
  eachPathDirectory(list, [&](const String& directory) {
    seen.push_back(directory.text());
    // The count is taken after the push: with most = 2, "b" is still kept, 2 < 2 gives false, and
    // the walk ends before "c".
    return static_cast<int>(seen.size()) < most;
  });
  return seen;
}

TEST(EachPathDirectory, CutsAtSemicolonsOutsideQuotesAndDropsQuotesAndEmptyItems) {
  struct Case {
    const char* list;
    std::vector<std::string> directories;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a;b;c", {"a", "b", "c"}},
      {";;a;;", {"a"}},
      {"\"\";a", {"a"}},  // only quotes: no directory, not the root
      {"\"c:\\my dir\";b", {"c:\\my dir", "b"}},
      {"\"x;y\";z", {"x;y", "z"}},
      {"\\", {"\\"}},
  };
  for (const Case& c : cases) EXPECT_EQ(directoriesOf(c.list), c.directories) << c.list;
  EXPECT_EQ(directoriesOf(nullptr), std::vector<std::string>{});
}

TEST(EachPathDirectory, StopsWhenTakeSaysSo) {
  EXPECT_EQ(directoriesOf("a;b;c", 2), (std::vector<std::string>{"a", "b"}));
}

// What runs as a program: the host's mark, else the name: an extension of
// PATHEXT (its built-in list while unset; the list ends at an empty item),
// else an associated extension as written.
TEST(ProgramNames, TheHostsMarkThenPathextThenTheAssociations) {
  ScopedEnv env;
  // strcmp makes this association case-sensitive, so "run.pl" runs and "RUN.PL" does not, while
  // "A.COM" and "go.Bat" match the PATHEXT list in mixed case.
  const auto associated = [](const char* extension) { return std::strcmp(extension, "pl") == 0; };
  const struct {
    const char* pathext;
    const char* name;
    bool hostExecutable;
    bool runs;
  } cases[] = {
      {nullptr, "grep", true, true},         {nullptr, "grep", false, false},
      {nullptr, "tool.exe", false, true},    {nullptr, "A.COM", false, true},
      {nullptr, "go.Bat", false, true},      {nullptr, "run.cmd", false, false},
      {nullptr, "a.exe.txt", false, false},  {nullptr, "a.txt.exe", false, true},
      {".EXE;.PY", "s.py", false, true},     {".EXE;.PY", "go.bat", false, false},
      {".EXE;;.PY", "s.py", false, false},   {"", "go.bat", false, true},
      {nullptr, "run.pl", false, true},      {nullptr, "RUN.PL", false, false},
      {nullptr, "dir.pl\\x", false, false}, {nullptr, "dir\\run.pl", false, true},
      {nullptr, "pl", false, false},         {nullptr, "trail.", false, false},
  };
  for (const auto& c : cases) {
    env.set("PATHEXT", c.pathext);
    const ProgramNames programs(associated);
    EXPECT_EQ(programs.runs(String(c.name), c.hostExecutable), c.runs)
        << (c.pathext ? c.pathext : "(unset)") << " " << c.name << " " << c.hostExecutable;
  }
}

}  // namespace
