#include "base/path_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> directoriesOf(const char* list, int most = 100) {
  std::vector<std::string> seen;
  eachPathDirectory(list, [&](const String& directory) {
    seen.push_back(directory.text());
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

}  // namespace
