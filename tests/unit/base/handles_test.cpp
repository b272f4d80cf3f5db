/*
 * Exercises the file handle layer: opening by mode, redirecting a standard handle and undoing it,
 * and creating temporary files under unpredictable names. The redirection tests swap the process's
 * real handles 0, 1 and 2, so they compare a handle's identity before and after, or read back what
 * landed in each file. The temporary file tests choose the directory through TEMP and TMP, and
 * some replace the random numbers with a script so that a name collision can be arranged.
 */
#include "base/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/writer.h"
#include "tests/unit/base/stream_fixtures.h"

namespace {

// ---- DOS file calls ---------------------------------------------------------------

TEST(OpenFile, AppendCreatesAMissingFileAndAppends) {
  TempDir dir;
  std::string path = dir.file("log");
  // The first pass has to create the file and the second has to add to it; truncating on the
  // second would leave just "two".
  for (const char* part : {"one", "two"}) {
    int handle = openFile(path.c_str(), "a");
    ASSERT_NE(handle, -1);
    EXPECT_EQ(writeHandle(handle, part, 3), 3);
    closeHandle(handle);
  }
  EXPECT_EQ(dir.read("log"), "onetwo");
}

TEST(OpenFile, WriteTruncatesAndReadNeedsAnExistingFile) {
  TempDir dir;
  dir.write("f", "long old text");
  int handle = openFile(dir.file("f").c_str(), "w");
  ASSERT_NE(handle, -1);
  EXPECT_EQ(writeHandle(handle, "new", 3), 3);
  closeHandle(handle);
  EXPECT_EQ(dir.read("f"), "new");

  // Failure is -1 throughout, for a missing file as for a null name.
  EXPECT_EQ(openFile(dir.file("missing").c_str(), "r"), -1);
  EXPECT_EQ(fileSize(dir.file("missing")), -1);
  EXPECT_EQ(openFile(nullptr, "w"), -1);

  handle = openFile(dosPath(dir.file("f")).c_str(), "r");
  ASSERT_NE(handle, -1);
  EXPECT_EQ(writeHandle(handle, "x", 1), -1);  // opened for reading only
  // Zero means success here, not the offset reached: the file holds three bytes. The refused write
  // has left the handle usable.
  EXPECT_EQ(seekToEnd(handle), 0);
  closeHandle(handle);
}

TEST(OpenFile, BadHandlesFail) {
  EXPECT_EQ(seekToEnd(-1), -1);
  EXPECT_EQ(writeHandle(-1, "x", 1), -1);
}

// ---- Redirection ------------------------------------------------------------------

// Standard output goes to `outer` for the test, so the redirections below
// can be told apart from it.
class Redirect : public ::testing::Test {
 protected:
  // Empties the buffer of earlier output, which would otherwise be flushed into one of this test's
  // files.
  void SetUp() override { fflush(stdout); }
  // Must stay declared before outer, whose initializer calls it; members are initialized in order
  // of declaration.
  TempDir dir;
  std::string outer = dir.file("outer");
};

TEST_F(Redirect, BufferedOutputLandsWhereItWasWritten) {
  {
    HandleCapture capture(1, outer);
    printf("before ");  // still in the C library's buffer
    HandleSave save(1);
    // The swap of handle 1 must flush the C library's buffer first, or "before " would come out
    // later, into the inner file. The restore below has the same duty for "inside".
    ASSERT_EQ(redirectFile(String(dir.file("inner").c_str()), "w", save), 0);
    EXPECT_EQ(save.active, 1);
    EXPECT_NE(save.saved, -1);
    printf("inside");
    restore(save);
    EXPECT_EQ(save.saved, -1);
    printf("after");
    // Pushes "after" out while handle 1 still leads to the outer file; the capture ends with this
    // block.
    fflush(stdout);
  }
  EXPECT_EQ(dir.read("outer"), "before after");
  EXPECT_EQ(dir.read("inner"), "inside");
}

TEST_F(Redirect, TwoRedirectionsAreUndoneByOneRestore) {
  {
    HandleCapture capture(1, outer);
    auto original = identityOf(1);
    HandleSave save(1);
    ASSERT_EQ(redirectFile(String(dir.file("first").c_str()), "w", save), 0);
    int firstSaved = save.saved;
    ASSERT_EQ(redirectFile(String(dir.file("second").c_str()), "a", save), 0);
    // The second redirection must keep the handle saved by the first. Saving again would store the
    // file "first" as the original, and the restore would lead back there.
    EXPECT_EQ(save.saved, firstSaved);
    // Writes straight to the handle, past the C library's buffer, so each byte shows where handle
    // 1 leads at that moment: "2" goes to the second file, "0" after the restore to the outer one.
    EXPECT_EQ(write(1, "2", 1), 1);
    restore(save);
    EXPECT_EQ(identityOf(1), original);
    restore(save);  // nothing saved: no change
    EXPECT_EQ(identityOf(1), original);
    EXPECT_EQ(write(1, "0", 1), 1);
  }
  EXPECT_EQ(dir.read("outer"), "0");
  EXPECT_EQ(dir.read("first"), "");
  EXPECT_EQ(dir.read("second"), "2");
}

TEST_F(Redirect, InputComesFromTheFile) {
  dir.write("in", "input bytes");
  auto original = identityOf(0);
  HandleSave save(0);
  ASSERT_EQ(redirectFile(String(dir.file("in").c_str()), "r", save), 0);
  char buffer[32] = {};
  // The buffer starts zeroed and its last byte is held back, so the text ends in a null whatever
  // the read returns.
  EXPECT_EQ(read(0, buffer, sizeof buffer - 1), 11);
  EXPECT_STREQ(buffer, "input bytes");
  restore(save);
  EXPECT_EQ(identityOf(0), original);
}

TEST_F(Redirect, FailureIsReportedOnTheErrorStreamAndChangesNothing) {
  const std::pair<std::string, const char*> cases[] = {
      {dir.file("no/such/dir/out"), "w"}, {dir.file("missing"), "r"}};
  for (const auto& [name, mode] : cases) {
    auto outputBefore = identityOf(1);
    auto inputBefore = identityOf(0);
    // A mode of "r" replaces standard input, the other one standard output, so the save is made
    // for the handle the redirection would touch.
    HandleSave save(mode[0] == 'r' ? 0 : 1);
    {
      HandleCapture capture(2, dir.file("errors"));
      EXPECT_EQ(redirectFile(String(name.c_str()), mode, save), -1);
      // The message has to reach the file before the capture of handle 2 ends with this block.
      fflush(stderr);
    }
    EXPECT_EQ(dir.read("errors"), name + ": can't open temporary file.\n");
    // A failed redirection leaves the save as it was made, with nothing to restore.
    EXPECT_EQ(save.saved, -1);
    EXPECT_EQ(save.active, 0);
    EXPECT_EQ(identityOf(1), outputBefore);
    EXPECT_EQ(identityOf(0), inputBefore);
  }
}

// ---- Temporary files --------------------------------------------------------------

// The number after the last separator, or -1 when the name has another form.
int numberOf(const std::string& name, const std::string& directory) {
  // An empty directory leaves a lone backslash as the prefix, so "\42" gives 42. A name shorter
  // than the prefix fails the comparison, which keeps the substr below in range.
  if (name.compare(0, directory.size() + 1, directory + "\\") != 0) return -1;
  std::string digits = name.substr(directory.size() + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

// The shell's names join directory and number with a backslash, but the host's file calls need a
// slash: "\42" becomes "/42".
std::string hostName(const std::string& dosName) {
  std::string out = dosName;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

TEST(MakeTemporaryFile, NamesAreNewPrivateFilesInTemp) {
  TempDir temp;
  ScopedEnv env;
  env.set("TEMP", temp.path().c_str());
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) {
    TemporaryFile file = makeTemporaryFile();
    std::string name = file.name.text();
    EXPECT_TRUE(file.created);
    int number = numberOf(name, temp.path());
    EXPECT_GE(number, 1) << name;
    EXPECT_LE(number, 100000000) << name;
    struct stat st {};
    ASSERT_EQ(stat(hostName(name).c_str(), &st), 0) << name;
    // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives
    // nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 5u);
}

TEST(MakeTemporaryFile, TmpServesWhenTempIsUnsetOrEmpty) {
  TempDir temp;
  // The cast gives both list elements one type, without which the loop could not deduce it. Null
  // stands for unset.
  for (const char* tempValue : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv env;
    env.set("TEMP", tempValue).set("TMP", temp.path().c_str());
    std::string name = makeTemporaryFile().name.text();
    EXPECT_GE(numberOf(name, temp.path()), 1) << name;
    // A size of 0 shows that the file exists and is empty; a missing one would give -1.
    EXPECT_EQ(fileSize(hostName(name)), 0);
  }
}

// The numbers a test hands out in place of the random ones.
std::vector<uint32_t> scriptedNumbers;
// The number source is a plain function without arguments, so its list and position live at file
// scope, and only one script can be in force at a time.
size_t nextScripted = 0;
uint32_t scriptedNumber() {
  // Once the list is used up its last number repeats. The list must not be empty, since back()
  // would then be undefined.
  return nextScripted < scriptedNumbers.size() ? scriptedNumbers[nextScripted++] : scriptedNumbers.back();
}

// Hands out `numbers` (the last one for ever after) until destroyed.
struct ScriptedNumbers {
  explicit ScriptedNumbers(std::vector<uint32_t> numbers) {
    scriptedNumbers = std::move(numbers);
    nextScripted = 0;
    setTemporaryNumberSource(scriptedNumber);
  }
  // Takes the script out again, so that later tests do not draw from it.
  ~ScriptedNumbers() { setTemporaryNumberSource(nullptr); }
};

TEST(MakeTemporaryFile, NamesAreNotOneAfterAnother) {
  TempDir temp;
  ScopedEnv env;
  env.set("TEMP", temp.path().c_str());
  int first = numberOf(makeTemporaryFile().name.text(), temp.path());
  int second = numberOf(makeTemporaryFile().name.text(), temp.path());
  int third = numberOf(makeTemporaryFile().name.text(), temp.path());
  // Three random numbers in a row of one: one chance in 10^16.
  EXPECT_FALSE(second == first + 1 && third == second + 1) << first << " " << second << " " << third;
}

TEST(MakeTemporaryFile, PlantedNameIsSkippedAndLeftAlone) {
  TempDir temp, elsewhere;
  ScopedEnv env;
  env.set("TEMP", temp.path().c_str());
  // The number n gives the name n + 1.
  ScriptedNumbers numbers({41, 42});
  // The first number, 41, leads to the name 42, which is taken by a link; the second, 42, leads to
  // 43. Opening 42 without insisting on a new file would follow the link and reach "target".
  std::string planted = temp.file("42");
  elsewhere.write("target", "precious");
  ASSERT_EQ(symlink(elsewhere.file("target").c_str(), planted.c_str()), 0);

  TemporaryFile file = makeTemporaryFile();
  EXPECT_TRUE(file.created);
  EXPECT_EQ(numberOf(file.name.text(), temp.path()), 43);
  EXPECT_EQ(elsewhere.read("target"), "precious");
}

TEST(MakeTemporaryFile, MissingDirectoryCreatesNothing) {
  TempDir temp;
  ScopedEnv env;
  std::string missing = temp.file("missing");
  env.set("TEMP", missing.c_str());
  TemporaryFile file = makeTemporaryFile();
  std::string name = file.name.text();
  EXPECT_FALSE(file.created);
  // A name is handed back even when no file could be made, so the caller must look at created
  // before using it.
  EXPECT_GE(numberOf(name, missing), 1) << name;
  EXPECT_EQ(fileSize(hostName(name)), -1);
}

TEST(MakeTemporaryFile, WithoutTempOrTmpTheRootIsUsed) {
  ScopedEnv env;
  env.set("TEMP", nullptr).set("TMP", nullptr);
  TemporaryFile file = makeTemporaryFile();
  std::string name = file.name.text();
  // With no directory the name is a backslash and a number, in the root. Whether the process may
  // write there depends on the system, so created is not checked, only used to decide on the
  // cleanup.
  EXPECT_GE(numberOf(name, ""), 1) << name;
  if (file.created) unlink(hostName(name).c_str());
}

// Someone who takes every name the shell tries must not get it to write
// to one of the planted names; the reason is the name being taken.
TEST(MakeTemporaryFile, EveryNameTakenGivesNoFile) {
  TempDir temp;
  ScopedEnv env;
  env.set("TEMP", temp.path().c_str());
  // Every draw gives 6 and so the name 7, which is taken; the search has to give up after a
  // limited number of tries.
  ScriptedNumbers numbers({6});
  ASSERT_EQ(symlink("planted-target", temp.file("7").c_str()), 0);
  TemporaryFile file = makeTemporaryFile();
  EXPECT_FALSE(file.created);
  ::testing::internal::CaptureStderr();
  reportTemporaryFailure(file);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(file.name.text()) + ": can't make temporary file: File exists\n");
  // The link pointed to a file that does not exist, so an open that followed it would have created
  // that file.
  EXPECT_EQ(fileSize(temp.file("planted-target")), -1);
}

}  // namespace
