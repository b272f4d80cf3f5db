// Find first / find next on the Windows host.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host.h"
#include "tests/unit/platform/win32/fixtures.h"

namespace {

// Collects the names a search gives, in the order the host gives them; the default mask lets
// directories in beside the files.
std::vector<std::string> names(const std::string& pattern, int mask = host::AttrDirectory) {
  std::vector<std::string> out;
  host::FileInfo entry;
  host::DirSearch* search = host::findFirst(pattern.c_str(), mask, entry);
  // A null search starts `more` at 1, so the list stays empty. Otherwise `entry` already holds the
  // first match and must be stored before findNext overwrites it; findNext gives 0 for as long as
  // it finds another.
  for (int more = search != nullptr ? 0 : 1; more == 0; more = host::findNext(search, entry))
    out.push_back(entry.name);
  host::findClose(search);
  return out;
}

using Names = std::vector<std::string>;

TEST(WinDirSearch, FollowsTheLongNameRulesAndNotTheShortNames) {
  WinTempDir dir;
  for (const char* name : {"a.txt", "b.TXT", "a.txtx", "long name.html", "noext", "Z.txt"}) dir.write(name, "x");
  dir.makeDirectory("sub");
  // The system's own matching would also take "a.txtx" for "*.txt" (its
  // short name is A~1.TXT) and "long name.html" for "*.htm". Entries
  // come in the listing order: letter case aside, then by bytes.
  EXPECT_EQ(names(dir.file("*.txt")), Names({"a.txt", "b.TXT", "Z.txt"}));
  EXPECT_EQ(names(dir.file("*.htm")), Names());
  EXPECT_EQ(names(dir.file("?.txt")), Names({"a.txt", "b.TXT", "Z.txt"}));
  EXPECT_EQ(names(dir.file("NOEXT")), Names({"noext"}));
  EXPECT_EQ(names(dir.file("noext.*")), Names({"noext"}));
  // Here "*.*" also takes names without a dot, such as "noext" and "sub".
  EXPECT_EQ(names(dir.file("*.*")),
            Names({".", "..", "a.txt", "a.txtx", "b.TXT", "long name.html", "noext", "sub", "Z.txt"}));
  EXPECT_EQ(names(dir.file("nothing*")), Names());
}

TEST(WinDirSearch, DirectoriesComeOnlyWhenTheMaskAsksForThem) {
  WinTempDir dir;
  dir.write("file", "x");
  dir.makeDirectory("sub");
  // A mask of 0 leaves plain files only; AttrDirectory adds directories to them rather than
  // selecting directories alone.
  EXPECT_EQ(names(dir.file("*"), 0), Names({"file"}));
  EXPECT_EQ(names(dir.file("*"), host::AttrDirectory), Names({".", "..", "file", "sub"}));
}

TEST(WinDirSearch, TheRootOfADriveHasItsDots) {
  Names root = names("C:\\*");
  // The rest of the root differs between machines, so only the first two entries are checked, once
  // they are known to exist.
  ASSERT_GE(root.size(), 2u);
  EXPECT_EQ(root[0], ".");
  EXPECT_EQ(root[1], "..");
}

TEST(WinDirSearch, NamesAloneReadNoStatus) {
  WinTempDir dir;
  dir.write("file", "12345");
  host::FileInfo entry;
  host::DirSearch* search = host::findNames(dir.file("f*").c_str(), entry);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(entry.name, "file");
  // The file holds five bytes, so a size of 0 shows that findNames did not fill it in.
  EXPECT_EQ(entry.size, 0u);
  host::findClose(search);
}

}  // namespace
