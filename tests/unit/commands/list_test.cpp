/*
 * Tests the listing command from its parts up to whole runs: the order of entries, the colours
 * read from LS_COLORS, the rule for what counts as a program, and the effect of Ctrl-C. Ordering
 * and colours are checked on FileStatus values built in memory, while the later tests run
 * builtinList on temporary directories and compare its captured output. The suffix table, the
 * environment and the handling of SIGINT are shared by the whole process, so a test that changes
 * one must not leave its change behind for the next.
 */
#include "commands/list.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/name_tables.h"
#include "commands/builtins.h"
#include "editor/completion.h"
#include "platform/host.h"
#include "tests/unit/base/stream_fixtures.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

// Month and day are fixed, so only year and minute tell two times apart. The caller receives a raw
// pointer: sortedNames passes it to a Vector, NullSortsLast to a unique_ptr.
FileStatus* item(const char* name, uint32_t size = 0, int year = 2000, int minute = 0) {
  auto* status = new FileStatus;
  status->name = name;
  status->size = size;
  status->modified.year = year;
  status->modified.month = 1;
  status->modified.day = 1;
  status->modified.minute = minute;
  return status;
}

std::string sortedNames(std::vector<FileStatus*> items, int key, int reverse) {
  Vector list;
  for (FileStatus* status : items) list.append(status);
  ListComparator order;
  order.sortKey = key;
  order.reverse = reverse;
  list.sortStable(order);
  std::string names;
  for (int i = 0; i < list.count(); ++i)
    names += std::string(i ? " " : "") + static_cast<FileStatus*>(list.at(i))->name.text();
  return names;
}

// Names compare by byte, so "B" comes before "a". By size, a and B tie at 10 bytes and the name
// decides, giving "B a c b". By time the newest comes first: c leads through its minute 5, and a
// and b tie. Reversing turns the ties round as well, so each reversed row is the exact mirror of
// the row before it.
TEST(ListComparator, OrdersByEachKeyAndBreaksTiesByName) {
  const struct {
    int key;
    int reverse;
    const char* sorted;
  } cases[] = {
      // b: 30 bytes, 2001; B: 10 bytes, 1999; a: 10 bytes, 2001; c: 20 bytes, 2001 minute 5.
      {SortByName, 0, "B a b c"},
      {SortByName, 1, "c b a B"},
      {SortBySize, 0, "B a c b"},
      {SortBySize, 1, "b c a B"},
      {SortByTime, 0, "c a b B"},
      {SortByTime, 1, "B b a c"},
  };
  for (const auto& c : cases) {
    std::vector<FileStatus*> items = {item("b", 30, 2001), item("B", 10, 1999), item("a", 10, 2001),
                                      item("c", 20, 2001, 5)};
    EXPECT_EQ(sortedNames(items, c.key, c.reverse), c.sorted) << c.key << " reverse " << c.reverse;
  }
}

TEST(ListComparator, SizesCompareUnsigned) {
  // Read as a signed 32-bit number, 0xF0000000 would be negative and "big" would come first.
  EXPECT_EQ(sortedNames({item("big", 0xF0000000u), item("small", 1)}, SortBySize, 0), "small big");
}

// Two nulls compare equal, which keeps the order consistent when a list holds more than one.
TEST(ListComparator, NullSortsLast) {
  ListComparator order;
  std::unique_ptr<FileStatus> a(item("a"));
  EXPECT_LT(order.compare(a.get(), nullptr), 0);
  EXPECT_GT(order.compare(nullptr, a.get()), 0);
  EXPECT_EQ(order.compare(nullptr, nullptr), 0);
}

// ---- LS_COLORS -----------------------------------------------------------------

class ListColors : public ::testing::Test {
 protected:
  void TearDown() override { loadWith(nullptr); }
  // Each call builds a new palette and empties errors, so colours and messages belong to this
  // value alone. The result is that of load: 0 for a value read without complaint, 1 after a
  // syntax error.
  int loadWith(const char* value) {
    env.set("LS_COLORS", value);
    errors.clear();
    CaptureWriter err(errors);
    palette = std::make_unique<ListPalette>();
    return palette->load(err);
  }
  std::string color(ListColor which) const { return (*palette)[which].text(); }
  // Needs an earlier loadWith, since palette is null until then. The default arguments describe a
  // plain file that is no program.
  std::string colorOfFile(const char* name, uint32_t attributes = 0, bool executable = false) const {
    FileStatus status;
    status.name = name;
    status.attributes = attributes;
    return palette->colorFor(status, executable).text();
  }
  ScopedEnv env;
  std::unique_ptr<ListPalette> palette;
  std::string errors;
};

TEST_F(ListColors, DefaultsWhenUnset) {
  EXPECT_EQ(loadWith(nullptr), 0);
  // The strings stand in the order of the ListColor values, because the loop uses the value as
  // index; a new colour needs its string at the matching place.
  const std::vector<std::string> defaults = {"\x1b[37;1m", "\x1b[32;1m", "\x1b[31m", "\x1b[34m",
                                             "\x1b[35;1m", "\x1b[33;1m", "\x1b[0m"};
  for (int i = 0; i < ListColorCount; ++i) EXPECT_EQ(color(static_cast<ListColor>(i)), defaults[i]);
  EXPECT_EQ(errors, "");
}

TEST_F(ListColors, EntriesOfBothFormats) {
  // Reading stops at the first bad entry but keeps what came before it: "di=32:xx=1" still changes
  // the directory colour, while "xx=1:di=32" leaves the default. The message shows key, "=" and
  // value, so "junk" is reported as "junk=". A good value is copied unchanged between the escape
  // prefix and the "m", leading zeros included: "01;34" stays "01;34".
  const struct {
    const char* value;
    int result;
    const char* message;
    ListColor changed;
    const char* color;
  } cases[] = {
      {"di=36:ex=31;1", 0, "", ColorDirectory, "\x1b[36m"},
      {"di=36:ex=31;1", 0, "", ColorExecutable, "\x1b[31;1m"},
      {"\"ro=1\"", 0, "", ColorReadOnly, "\x1b[1m"},
      {"di=32:xx=1", 1, "LS_COLORS: syntax error xx=1\n", ColorDirectory, "\x1b[32m"},
      {"xx=1:di=32", 1, "LS_COLORS: syntax error xx=1\n", ColorDirectory, "\x1b[32;1m"},
      {"di=:fi=1", 1, "LS_COLORS: syntax error di=\n", ColorFile, "\x1b[37;1m"},
      {"junk", 1, "LS_COLORS: syntax error junk=\n", ColorFile, "\x1b[37;1m"},
      {"=5", 1, "LS_COLORS: syntax error =5\n", ColorFile, "\x1b[37;1m"},
      {"fid=5", 1, "LS_COLORS: syntax error fid=5\n", ColorFile, "\x1b[37;1m"},
      {"*=5", 1, "LS_COLORS: syntax error *=5\n", ColorFile, "\x1b[37;1m"},
      // An empty entry ends the reading.
      {"fi=1::xx=1", 0, "", ColorFile, "\x1b[1m"},
      // The host's format: its own keys pass without a message.
      {"rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:so=01;35:do=01;35:bd=40;33;01:cd=40;33;01:"
       "or=40;31;01:mi=00:su=37;41:sg=30;43:ca=00:tw=30;42:ow=34;42:st=37;44:ex=01;32:"
       "*.tar=01;31:*.jpg=01;35:",
       0, "", ColorDirectory, "\x1b[01;34m"},
      {"rs=0:ex=01;32:lc=x:rc=y:no=0:cl=z", 0, "", ColorExecutable, "\x1b[01;32m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(loadWith(c.value), c.result) << c.value;
    EXPECT_EQ(errors, c.message) << c.value;
    EXPECT_EQ(color(c.changed), c.color) << c.value;
  }
}

TEST_F(ListColors, PatternsColourWhatNoOtherRuleClaims) {
  loadWith("*.tar=01;31:*.TGZ=33:*~=7:*.tar.gz=32:fi=0");
  // Patterns ignore case and apply only when no attribute or program rule does: "run.tar" as a
  // program keeps 35;1 despite "*.tar". A name that no pattern matches, such as "x.gz", falls back
  // to the "fi" colour.
  const struct {
    const char* name;
    uint32_t attributes;
    bool executable;
    const char* color;
  } cases[] = {
      {"a.tar", 0, false, "\x1b[01;31m"},
      {"A.TAR", 0, false, "\x1b[01;31m"},
      {"b.tgz", 0, false, "\x1b[33m"},
      {"notes~", 0, false, "\x1b[7m"},
      {"x.tar.gz", 0, false, "\x1b[32m"},  // the longest pattern wins
      {"x.gz", 0, false, "\x1b[0m"},
      {"plain", 0, false, "\x1b[0m"},
      {"dir.tar", host::AttrDirectory, false, "\x1b[32;1m"},
      {".h.tar", host::AttrHidden, false, "\x1b[34m"},
      {"ro.tar", host::AttrReadOnly, false, "\x1b[33;1m"},
      {"run.tar", 0, true, "\x1b[35;1m"},
  };
  for (const auto& c : cases) EXPECT_EQ(colorOfFile(c.name, c.attributes, c.executable), c.color) << c.name;
  // The next load starts from the defaults again.
  loadWith("di=1");
  EXPECT_EQ(colorOfFile("a.tar"), "\x1b[37;1m");
}

// Each check drops the property that won the one before, so the next rule shows: directory,
// hidden, system, read-only, program, plain file. The archive attribute has no colour of its own.
TEST_F(ListColors, ColourRulesInOrder) {
  loadWith(nullptr);
  const uint32_t all = host::AttrDirectory | host::AttrHidden | host::AttrSystem | host::AttrReadOnly;
  EXPECT_EQ(colorOfFile("x", all, true), "\x1b[32;1m");
  EXPECT_EQ(colorOfFile("x", all & ~host::AttrDirectory, true), "\x1b[34m");
  EXPECT_EQ(colorOfFile("x", host::AttrSystem | host::AttrReadOnly, true), "\x1b[31m");
  EXPECT_EQ(colorOfFile("x", host::AttrReadOnly, true), "\x1b[33;1m");
  EXPECT_EQ(colorOfFile("x", 0, true), "\x1b[35;1m");
  EXPECT_EQ(colorOfFile("x", host::AttrArchive, false), "\x1b[37;1m");
}

TEST_F(ListColors, HugeValueIsReadInOnePass) {
  std::string value;
  for (int i = 0; i < 20000; ++i) value += "rs=0:*.e" + std::to_string(i) + "=1:";
  EXPECT_EQ(loadWith(value.c_str()), 0);
  // This pattern is the last in the value, so finding its colour shows that the reading reached
  // the end.
  EXPECT_EQ(colorOfFile("a.e19999"), "\x1b[1m");
}

// ---- Programs ------------------------------------------------------------------

TEST(IsExecutable, PathextThenTheSuffixTable) {
  ScopedEnv env;
  suffixTable.put("pl", new String("perl"));
  // PATHEXT ignores case but the suffix table does not: "run.pl" is a program and "RUN.PL" is not.
  // An empty PATHEXT acts like an unset one, while an empty element ends the list, so ".PY" after
  // ";;" is not seen. The suffix is taken from the last path component only, which rules out
  // "dir.pl/x", and a bare "pl" has none.
  const struct {
    const char* pathext;
    const char* name;
    int executable;
  } cases[] = {
      {nullptr, "RUN.BAT", 1},    {nullptr, "run.exe", 1},      {nullptr, "x.com", 1},
      {nullptr, "RUN.PY", 0},     {".EXE;.PY", "RUN.PY", 1},    {".EXE;.PY", "RUN.BAT", 0},
      {".EXE;;.PY", "RUN.PY", 0}, {".EXE;.PY", "run.pl", 1},    {nullptr, "RUN.PL", 0},
      {nullptr, "dir.pl/x", 0},   {nullptr, "dir/run.pl", 1},   {"\";\";.X", "a.x", 1},
      {"", "RUN.BAT", 1},         {nullptr, "pl", 0},
  };
  for (const auto& c : cases) {
    env.set("PATHEXT", c.pathext);
    EXPECT_EQ(isExecutable(c.name), c.executable) << (c.pathext ? c.pathext : "(unset)") << " " << c.name;
  }
  // The table outlives the test, so the perl entry must not stay in it.
  suffixTable.put("pl", nullptr);
}

// A listing marks as programs exactly the files completion offers as a
// command word: one rule for both, whatever PATHEXT and the suffixes say.
TEST(IsExecutable, AListingMarksWhatCompletionOffersAsACommand) {
  ScopedEnv env;
  TempDir dir;
  for (const char* name : {"tool.exe", "run.cmd", "run.py", "run.pl", "RUN.PL", "notes.txt", "prog"})
    dir.write(name, "");
  // With no suffix to go by, "prog" counts as a program only through its execute permission,
  // whatever PATHEXT says.
  chmod(dir.file("prog").c_str(), 0755);
  mkdir(dir.file("sub").c_str(), 0755);
  suffixTable.put("pl", new String("perl"));
  const struct {
    const char* pathext;
    std::set<std::string> programs;
  } cases[] = {
      {nullptr, {"prog", "run.pl", "tool.exe"}},
      {".EXE;.PY", {"prog", "run.pl", "run.py", "tool.exe"}},
      {".CMD", {"prog", "run.cmd", "run.pl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pathext ? c.pathext : "(unset)");
    env.set("PATHEXT", c.pathext);
    LinesShell shell;
    shell.capture();
    std::string out;
    shell.replaceOut(new CaptureWriter(out));
    builtinList(shell, String(dir.path().c_str()));
    std::set<std::string> marked;
    std::istringstream words(out);
    // A star after a name marks a program. None of the names made above contains a blank, so
    // splitting at white space yields whole names.
    for (std::string word; words >> word;)
      if (word.back() == '*') marked.insert(word.substr(0, word.size() - 1));
    EXPECT_EQ(marked, c.programs);
    Vector candidates;
    // The closing slash leaves the name part empty, so everything in the directory can be offered.
    listCommandCandidates(String((dir.path() + "/").c_str()), candidates);
    std::set<std::string> offered;
    for (int i = 0; i < candidates.count(); ++i) {
      const std::string full = static_cast<Candidate*>(candidates.at(i))->full->text();
      // Directories end in a slash and are left out, which removes "sub". The rest lose the path
      // and its slash: with a path of 6 characters, "/tmp/t/prog" is cut at 7 and gives "prog".
      if (full.back() != '/') offered.insert(full.substr(dir.path().size() + 1));
    }
    EXPECT_EQ(offered, c.programs);
  }
  suffixTable.put("pl", nullptr);
}

// ---- Ctrl-C --------------------------------------------------------------------

// Output that presses Ctrl-C at its first line.
class InterruptingWriter : public CaptureWriter {
 public:
  using CaptureWriter::CaptureWriter;
  // raise returns only after the handler has run, so the interrupt is already noted when the
  // newline is passed on. The pressed flag limits this to one signal per writer.
  Writer& put(char c) override {
    if (c == '\n' && !pressed) {
      pressed = true;
      raise(SIGINT);
    }
    return CaptureWriter::put(c);
  }
  bool pressed = false;
};

bool interruptIsDefault() {
  struct sigaction now {};
  // With a null new action, sigaction only reports the current one and changes nothing.
  sigaction(SIGINT, nullptr, &now);
  return now.sa_handler == SIG_DFL;
}

// Outside the prompt (a start-up script, -c) Ctrl-C stops the listing and
// has its default effect again afterwards; at the prompt, where the shell
// watches it, the flag stays set, so the shell stops the rest of its work.
TEST(ListInterrupt, CtrlCStopsBetweenDirectories) {
  TempDir dir;
  // mkdir makes one level at a time, so "a" has to come before "a/c".
  for (const char* sub : {"a", "b", "a/c"}) mkdir(dir.file(sub).c_str(), 0755);
  dir.write("a/file", "");
  for (bool atThePrompt : {false, true}) {
    SCOPED_TRACE(atThePrompt ? "at the prompt" : "outside the prompt");
    LinesShell shell;
    shell.capture();
    std::string out;
    shell.replaceOut(new InterruptingWriter(out));
    // With watching off, the default action of SIGINT would end the test program, so the first
    // round also shows that builtinList catches the signal itself while it runs.
    host::watchInterrupts(atThePrompt);
    builtinList(shell, String(("-1R " + dir.path()).c_str()));
    // The first directory is listed in full; nothing after the Ctrl-C.
    EXPECT_EQ(out, "a\nb\n\n");
    EXPECT_EQ(shell.errText, "^C\n");
    EXPECT_EQ(host::interruptPending(), atThePrompt);
    // The call returns the previous state, so it checks that the listing left the watching as it
    // found it and also switches it off for what follows.
    EXPECT_EQ(host::watchInterrupts(false), atThePrompt);
    // At the prompt the flag is still set here and would count as a fresh Ctrl-C in the checks
    // after the loop.
    host::clearInterrupt();
  }
  // An early end (a bad option) puts the handling back too.
  LinesShell shell;
  shell.capture();
  builtinList(shell, "-q");
  EXPECT_TRUE(interruptIsDefault());
  EXPECT_FALSE(host::interruptPending());
}

}  // namespace
