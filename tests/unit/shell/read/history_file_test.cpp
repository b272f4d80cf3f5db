/*
 * Checks that a History is saved to the file named by the savehist option and loaded back from it.
 * The tests work in a temporary folder, set options through entries that the fixture holds, and
 * compare the file's exact bytes, the entries in memory or the message on stderr. Where a test
 * turns on what happened to the file between load and save, the same HistoryFile object does both,
 * since the outcome of the save depends on that earlier load.
 */
#include "shell/read/history_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/unit/platform/fixtures.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

using Lines = std::vector<std::string>;

void append(History& h, const Lines& lines) {
  for (const std::string& line : lines) h.appendCopy(String(line.c_str()));
}

Lines entries(const History& h) {
  Lines out;
  for (int i = 0; i < h.entryCount(); ++i) out.emplace_back(h.entryAt(i)->text());
  return out;
}

std::string crlf(const Lines& lines) {
  std::string out;
  // Saved files end each line in CR LF, the last one included, so expected contents are built the
  // same way.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

Lines numbered(int from, int to) {
  Lines out;
  for (int i = from; i < to; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

Lines namesIn(const std::string& path) {
  Lines names;
  // A folder that cannot be opened gives an empty list, because both the loop and closedir depend
  // on d.
  DIR* d = opendir(path.c_str());
  while (dirent* entry = d ? readdir(d) : nullptr)
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  if (d) closedir(d);
  return names;
}

class HistoryFileTest : public ::testing::Test {
 protected:
  std::string path() const { return dir.file("hist"); }
  void setOption(const char* name, const std::string& value) {
    // The entry is held until options is cleared or the test ends, so an option set here stays in
    // force across the calls that follow.
    options.emplace_back(new ScopedEntry(optionTable, name, value.c_str()));
  }
  TempDir dir;
  // Declared after dir and therefore destroyed before it.
  std::vector<std::unique_ptr<ScopedEntry>> options;
};

TEST_F(HistoryFileTest, HistfilesizeChoosesTheLastEntriesSaved) {
  struct Case {
    const char* size;  // null: option not set
    Lines expected;
  };
  // Unset, "0" and "many" all save everything, and a negative size saves nothing. " 2x" counts as
  // 2, and values with eleven digits act as a very large or very negative size instead of wrapping
  // round.
  for (const Case& c : {Case{nullptr, numbered(0, 150)}, Case{"100", numbered(50, 150)},
                        Case{"150", numbered(0, 150)}, Case{"500", numbered(0, 150)},
                        Case{"0", numbered(0, 150)}, Case{"many", numbered(0, 150)},
                        Case{"-1", {}}, Case{"1", {"line 149"}}, Case{"99999999999", numbered(0, 150)},
                        Case{"-99999999999", {}}, Case{" 2x", {"line 148", "line 149"}}}) {
    SCOPED_TRACE(c.size ? c.size : "unset");
    // Drops the previous case's histfilesize, without which a case that sets none would not be
    // tested as unset.
    options.clear();
    setOption("savehist", path());
    if (c.size != nullptr) setOption("histfilesize", c.size);
    // Nothing is loaded before this save, so "old" is not merged in and has to be gone from the
    // result; for "-1" the file ends up empty.
    dir.write("hist", "old\n");
    History h;
    append(h, numbered(0, 150));
    HistoryFile file;
    EXPECT_EQ(file.save(h), 0);
    EXPECT_EQ(dir.read("hist"), crlf(c.expected));
  }
}

TEST_F(HistoryFileTest, AWrittenHistoryLoadsBackAsItWas) {
  setOption("savehist", path());
  History first;
  // An empty entry has to survive, and so does a double-byte character whose second byte equals
  // "@".
  append(first, {"cd work", "", "print \"a b\"", "\x81\x40 x"});
  EXPECT_EQ(HistoryFile().save(first), 0);
  History second;
  HistoryFile file;
  file.load(second);
  EXPECT_EQ(entries(second), entries(first));
}

TEST_F(HistoryFileTest, NothingHappensWithoutSavehist) {
  dir.write("hist", "kept\n");
  History h;
  append(h, {"x"});
  HistoryFile file;
  file.load(h);
  // Having no file to write to counts as success, not as a failed save.
  EXPECT_EQ(file.save(h), 0);
  EXPECT_EQ(entries(h), Lines{"x"});
  EXPECT_EQ(dir.read("hist"), "kept\n");
}

TEST_F(HistoryFileTest, AFileThatCannotBeReadIsReportedAndLoadsNothing) {
  mkdir(dir.file("folder").c_str(), 0700);
  struct Case {
    std::string name;
    std::string message;
  };
  for (const Case& c : {Case{dir.file("missing"), ": No such file or directory\n"},
                        Case{dir.file("nofolder/hist"), ": No such file or directory\n"},
                        Case{dir.file("folder"), ": Is a directory\n"}}) {
    options.clear();
    setOption("savehist", c.name);
    History h;
    HistoryFile file;
    ::testing::internal::CaptureStderr();
    file.load(h);
    // The message names the file just as the option gives it. It is the sign of failure checked
    // here, together with the empty history.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.name + c.message);
    EXPECT_EQ(h.entryCount(), 0);
  }
}

TEST_F(HistoryFileTest, ASaveThatCannotBeMadeSaysSoAndCreatesNothing) {
  mkdir(dir.file("folder").c_str(), 0700);
  dir.write("folder/inside", "");
  struct Case {
    std::string name;
    std::string message;
  };
  // The last name keeps its slash in the message, so the text is compared with the option's value
  // and not with a tidied path.
  for (const Case& c : {Case{dir.file("nofolder/hist"), ": history not saved: No such file or directory\n"},
                        Case{dir.file("folder"), ": history not saved: Is a directory\n"},
                        Case{dir.file("folder") + "/", ": history not saved: Is a directory\n"}}) {
    options.clear();
    setOption("savehist", c.name);
    History h;
    append(h, {"x"});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(HistoryFile().save(h), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.name + c.message);
  }
  EXPECT_EQ(dir.read("folder/inside"), "");
}

// Lowers the file-size limit of the test process until destroyed.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with "File too large" instead, so this has to come before the limit
    // is lowered.
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved;
    // Only the soft limit changes; the hard one stays, so the destructor may raise the soft limit
    // again without privileges.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
  }
  // A copy would restore the limit and the handler a second time, perhaps while the original is
  // still meant to hold them down.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved;
  void (*previousHandler)(int);
};

TEST_F(HistoryFileTest, ASaveCutShortLeavesTheOldFileWhole) {
  setOption("savehist", path());
  std::string old = crlf(numbered(0, 20));
  dir.write("hist", old);
  History h;
  HistoryFile file;
  file.load(h);
  // Each line takes at least 8 bytes with its CR LF, so 2000 entries need over 16000 bytes, well
  // past the limit of 4096.
  append(h, numbered(20, 2000));
  ::testing::internal::CaptureStderr();
  {
    // The inner scope lifts the limit before the checks, so only the save runs under it.
    FileSizeLimit limit(4096);
    EXPECT_EQ(file.save(h), -1);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), path() + ": history not saved: File too large\n");
  EXPECT_EQ(dir.read("hist"), old);
  EXPECT_EQ(namesIn(dir.path()), Lines{"hist"});  // no replacement left behind
}

TEST_F(HistoryFileTest, LinesAnotherShellSavedMeanwhileAreKept) {
  setOption("savehist", path());
  dir.write("hist", crlf({"a", "b"}));
  struct Case {
    const char* size;
    Lines expected;
  };
  for (const Case& c : {Case{"0", {"a", "b", "other 1", "other 2", "mine 1", "mine 2"}},
                        Case{"3", {"other 2", "mine 1", "mine 2"}}}) {
    dir.write("hist", crlf({"a", "b"}));
    setOption("histfilesize", c.size);
    History mine, other;
    HistoryFile mineFile, otherFile;
    // Both load before either saves, so both know "a" and "b", and neither knows the other's new
    // lines.
    mineFile.load(mine);
    otherFile.load(other);
    append(mine, {"mine 1", "mine 2"});
    append(other, {"other 1", "other 2"});
    EXPECT_EQ(otherFile.save(other), 0);
    // With size 3 the other shell has left "b", "other 1", "other 2". The limit is applied after
    // the merge, so "mine 1" and "mine 2" push out "b" and "other 1".
    EXPECT_EQ(mineFile.save(mine), 0);
    History result;
    HistoryFile().load(result);
    EXPECT_EQ(entries(result), c.expected);
  }
}

// Read back in text mode, a Ctrl-Z would end the file and a CR or LF
// would cut the line: such a line is left out of the file, and the ones
// after it are saved, also when another shell's lines are merged in.
TEST_F(HistoryFileTest, LinesTheFileCannotCarryStayOut) {
  setOption("savehist", path());
  setOption("histfilesize", "3");
  dir.write("hist", crlf({"old"}));
  History mine, other;
  HistoryFile mineFile, otherFile;
  mineFile.load(mine);
  otherFile.load(other);
  // The literal is split after \x1a because "b" is a hex digit and would be taken into the escape.
  append(mine, {"a\x1a" "b", "mine", "c\rd", "e\nf", "last"});
  append(other, {"other\x1a"});
  EXPECT_EQ(otherFile.save(other), 0);
  EXPECT_EQ(dir.read("hist"), crlf({"old"}));
  EXPECT_EQ(mineFile.save(mine), 0);
  // Lines that cannot be written do not use up the limit. Cutting to the last three entries first
  // would leave "c\rd", "e\nf" and "last", of which only "last" could be saved.
  EXPECT_EQ(dir.read("hist"), crlf({"old", "mine", "last"}));
  EXPECT_EQ(entries(mine), (Lines{"old", "a\x1a" "b", "mine", "c\rd", "e\nf", "last"}));
}

TEST_F(HistoryFileTest, AFileCreatedSinceAFailedLoadIsMergedToo) {
  setOption("savehist", path());
  History mine;
  HistoryFile mineFile;
  ::testing::internal::CaptureStderr();
  // The file does not exist yet, so this load fails; its message is captured only to keep it out
  // of the test output.
  mineFile.load(mine);
  ::testing::internal::GetCapturedStderr();
  append(mine, {"mine"});
  // Ends in a bare LF, and the merged file still has CR LF throughout.
  dir.write("hist", "theirs\n");
  EXPECT_EQ(mineFile.save(mine), 0);
  EXPECT_EQ(dir.read("hist"), crlf({"theirs", "mine"}));
}

TEST_F(HistoryFileTest, AnUnchangedFileIsRewrittenFromMemory) {
  setOption("savehist", path());
  dir.write("hist", crlf({"a", "b"}));
  History h;
  HistoryFile file;
  file.load(h);
  append(h, {"c"});
  setOption("histfilesize", "2");
  // The file still holds what was loaded, so "a" and "b" are not merged in a second time: the
  // limit of 2 cuts "a", "b", "c" to "b", "c".
  EXPECT_EQ(file.save(h), 0);
  EXPECT_EQ(dir.read("hist"), crlf({"b", "c"}));
}

TEST_F(HistoryFileTest, ANewHistoryFileIsPrivate) {
  setOption("savehist", path());
  History h;
  append(h, {"secret"});
  // This mask alone would let group and others read a new file, so mode 0600 has to come from the
  // save itself.
  mode_t oldMask = umask(022);
  EXPECT_EQ(HistoryFile().save(h), 0);
  umask(oldMask);
  // Zeroed, so that a stat that fails leaves mode 0 and the check fails.
  struct stat st {};
  stat(path().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
