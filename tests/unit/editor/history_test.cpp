#include "editor/history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/common/text_encoding.h"
#include "tests/unit/platform/fixtures.h"

namespace {

// The first line given becomes the oldest entry, index 0.
void fill(History& h, std::initializer_list<const char*> lines) {
  for (const char* line : lines) h.appendCopy(String(line));
}

std::vector<std::string> entries(const History& h) {
  std::vector<std::string> out;
  for (int i = 0; i < h.entryCount(); ++i) out.emplace_back(h.entryAt(i)->text());
  return out;
}

TEST(History, IndexesCountFromTheOldestOrBackFromTheNewest) {
  History h;
  fill(h, {"a", "b", "c"});
  struct Case {
    int index;
    const char* expected;  // null: no entry
  };
  // With three entries the valid indexes are 0 to 2 and -1 to -3, so -3 and 0 name the same one.
  // The values 3 and -4 are the first beyond either end.
  for (const Case& c : {Case{0, "a"}, Case{2, "c"}, Case{-1, "c"}, Case{-3, "a"},
                        Case{3, nullptr}, Case{-4, nullptr}, Case{-100, nullptr}}) {
    SCOPED_TRACE(c.index);
    const String* entry = h.entryAt(c.index);
    String copied("untouched");
    int copyResult = h.copyEntry(c.index, copied);
    if (c.expected == nullptr) {
      EXPECT_EQ(entry, nullptr);
      EXPECT_EQ(copyResult, -1);
      EXPECT_STREQ(copied.text(), "untouched");
      EXPECT_EQ(h.setEntry(c.index, String("x")), -1);
    } else {
      // Stops the test before a null entry would be dereferenced.
      ASSERT_NE(entry, nullptr);
      EXPECT_STREQ(entry->text(), c.expected);
      EXPECT_EQ(copyResult, 0);
      EXPECT_STREQ(copied.text(), c.expected);
    }
  }
  // The refused setEntry calls must not have changed or added an entry.
  EXPECT_EQ(entries(h), (std::vector<std::string>{"a", "b", "c"}));
}

// The text is changed on both sides, in the string that was appended and in the one copied out,
// and the entry must follow neither. Replacing the entry must in turn leave the earlier copy
// alone.
TEST(History, EntriesAreCopiesNotTheCallersText) {
  History h;
  String line("make all");
  h.appendCopy(line);
  line.append(" again");
  String out;
  h.copyEntry(0, out);
  out.append(" changed");
  EXPECT_STREQ(h.entryAt(0)->text(), "make all");
  // With a single entry, -1 and 0 are the same place. The entry is fetched anew afterwards rather
  // than through an older pointer.
  EXPECT_EQ(h.setEntry(-1, String("cd work")), 0);
  EXPECT_STREQ(out.text(), "make all changed");
  EXPECT_STREQ(h.entryAt(0)->text(), "cd work");
}

// Just the last two entries are compared, byte for byte: "ls", "cd", "ls" stays whole, and two
// empty lines count as a repeat.
TEST(History, DropDuplicateRemovesOnlyARepeatOfThePreviousEntry) {
  struct Case {
    std::vector<const char*> lines;
    std::vector<std::string> expected;
  };
  for (const Case& c : {
           Case{{"ls", "ls"}, {"ls"}},
           Case{{"ls", "cd", "ls"}, {"ls", "cd", "ls"}},
           Case{{"ls", "LS"}, {"ls", "LS"}},  // letter case counts
           Case{{"ls"}, {"ls"}},
           Case{{"", ""}, {""}},
       }) {
    History h;
    for (const char* line : c.lines) h.appendCopy(String(line));
    h.dropDuplicate();
    EXPECT_EQ(entries(h), c.expected);
  }
  // With no entries, both removals must do nothing, and the count must not fall below zero.
  History empty;
  empty.dropDuplicate();
  empty.dropNewest();
  EXPECT_EQ(empty.entryCount(), 0);
}

TEST(History, SearchesSkipTheNewestEntryAndFindTheNewestMatch) {
  History h;
  fill(h, {"git commit", "make all", "git push", "gi newest"});
  struct Case {
    bool prefix;
    const char* text;
    const char* found;  // null: -1
  };
  // Empty text fits every entry and so gives the newest one searched, "git push", not "gi newest".
  // A hit copies the whole entry, even when the text was found in its middle.
  for (const Case& c : {
           Case{true, "git", "git push"},
           Case{true, "make", "make all"},
           Case{true, "gi n", nullptr},   // only the newest begins so
           Case{true, "push", nullptr},   // inside, not at the start
           Case{true, "", "git push"},
           Case{false, "push", "git push"},
           Case{false, "mit", "git commit"},
           Case{false, "newest", nullptr},
           Case{false, "", "git push"},
       }) {
    SCOPED_TRACE(c.text);
    String out("before");
    int result = c.prefix ? h.searchPrefix(c.text, out) : h.searchSubstring(c.text, out);
    EXPECT_EQ(result, c.found ? 0 : -1);
    EXPECT_STREQ(out.text(), c.found ? c.found : "before");
  }
  // A lone entry is also the newest, so there is nothing left to search.
  History one;
  fill(one, {"only"});
  String out;
  EXPECT_EQ(one.searchPrefix("o", out), -1);
  EXPECT_EQ(one.searchSubstring("o", out), -1);
}

TEST(History, LoadsEveryLineOfAFileEmptyOnesIncluded) {
  TempDir dir;
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> expected;
  };
  // The explicit length 5 keeps the NUL inside the string, which would otherwise end at it. Ctrl-Z
  // ends the text: "three" is not loaded, nor is an empty line in its place.
  for (const Case& c : {
           Case{"five lines, one empty", "cd\nls\n\nmake\nexit\n", {"cd", "ls", "", "make", "exit"}},
           Case{"CR LF and a Ctrl-Z", "one\r\ntwo\r\n\x1Athree\r\n", {"one", "two"}},
           Case{"no final line end", "a\nb", {"a", "b"}},
           Case{"NUL and FF dropped", std::string("a\0b\xFF\n", 5), {"ab"}},
           Case{"duplicates kept", "x\nx\nx\n", {"x", "x", "x"}},
       }) {
    SCOPED_TRACE(c.label);
    dir.write("hist", c.bytes);
    FileReader reader(dir.file("hist").c_str());
    History h;
    fill(h, {"already"});
    // The result counts the lines loaded, without the entry that was there before; loading appends
    // behind it.
    EXPECT_EQ(h.loadFrom(reader), static_cast<int>(c.expected.size()));
    std::vector<std::string> expected{"already"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(entries(h), expected);
  }
}

// The long line has 1,048,576 characters and comes last, so it is entry -1 and brings the count to
// 200001. Index 199999 is the last short line, which shows that no older entries were pushed out.
TEST(History, LoadsManyLinesAndAVeryLongOne) {
  TempDir dir;
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "line " + std::to_string(i) + "\n";
  many += std::string(1 << 20, 'x') + "\n";
  dir.write("hist", many);
  FileReader reader(dir.file("hist").c_str());
  History h;
  EXPECT_EQ(h.loadFrom(reader), 200001);
  EXPECT_STREQ(h.entryAt(199999)->text(), "line 199999");
  EXPECT_EQ(h.entryAt(-1)->length(), 1 << 20);
}

}  // namespace

// The order of the entries against a plain walk: with more entries than
// are ever walked without it, and after appends, changes and drops in any
// order, every prefix (none, a few bytes, most of a line shared by many
// entries) finds the same entry from starts all over the history in both
// directions.
TEST(HistoryPrefixIndex, FindsWhatAWalkOverEveryEntryFinds) {
  History history;
  auto walk = [&history](const String& text, int from, int direction) {
    for (int i = from; i >= 0 && i < history.entryCount(); i += direction)
      if (history.entryAt(i)->startsWith(text)) return i;
    return -1;
  };
  const char* lines[] = {"make all", "mak", "ma", "m", "", "make", "print x", "pr", "make all -j", "\xe6\x97\xa5\xe6\x9c\xac"};
  for (int i = 0; i < 9000; ++i) history.appendCopy(lines[(i * 7 + i / 10) % 10]);
  int step = 0;
  auto checkAll = [&]() {
    const int n = history.entryCount();
    for (const char* prefix : {"", "m", "ma", "mak", "make", "make ", "make all", "make all -j", "make all -jx", "p",
                               "pri", "x", "\xe6", "\xe6\x97\xa5", "\xe6\x97\xa5\xe6\x9c\xac"})
      for (int from : {-1, 0, 1, 2, 3, 17, 4095, 4096, 4097, 8999, 11000, 12500, n - 3, n - 2, n - 1, n})
        for (int direction : {-1, 1})
          ASSERT_EQ(history.findPrefix(prefix, from, direction), walk(prefix, from, direction))
              << "step " << step << " prefix '" << prefix << "' from " << from << " direction " << direction;
  };
  checkAll();
  for (step = 1; step <= 24; ++step) {
    const String line = lines[(step * 7) % 10];
    switch (step % 4) {
      case 0: history.appendCopy(line); break;
      case 1: history.setEntry(-1, line); break;
      case 2: history.setEntry(step * 331 % history.entryCount(), line); break;
      default: history.dropNewest(); history.appendCopy(line); history.appendCopy("mo"); break;
    }
    checkAll();
  }
  // Many entries after the index, taken into it in steps, and changes then.
  for (int i = 0; i < 5000; ++i) {
    history.appendCopy(lines[i % 10]);
    if (i % 997 == 0) checkAll();
  }
  checkAll();
  history.setEntry(12000, "make all -jx");
  checkAll();
}

// Many different texts of a few bytes, most of them sharing their first
// ones, some the start of others, with bytes above 7Fh (they sort after
// the others): from every tenth start, in both directions, each prefix of
// an entry finds what a plain walk finds.
TEST(HistoryPrefixIndex, SortsManyDifferentTextsAsAWalkSeesThem) {
  History history;
  const char bytes[] = {'a', 'b', ' ', '\xe6', '\x97'};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string text(next(4) == 0 ? "" : "ab ");
    for (uint32_t k = next(9); k > 0; --k) text += bytes[next(5)];
    history.appendCopy(String(text.c_str()));
  }
  auto walk = [&history](const String& text, int from, int direction) {
    for (int i = from; i >= 0 && i < history.entryCount(); i += direction)
      if (history.entryAt(i)->startsWith(text)) return i;
    return -1;
  };
  for (int pick = 0; pick < 120; ++pick) {
    const String& entry = *history.entryAt(static_cast<int>(next(3000)));
    const String prefix(entry.text(), static_cast<int>(next(static_cast<uint32_t>(entry.length()) + 1)));
    for (int from = pick % 10; from < history.entryCount(); from += 10)
      for (int direction : {-1, 1})
        ASSERT_EQ(history.findPrefix(prefix, from, direction), walk(prefix, from, direction))
            << "prefix '" << prefix.text() << "' from " << from << " direction " << direction;
  }
}

// The text search against a plain walk with strstr, after appends, changes
// and drops: the byte masks that let it pass over entries never hide one.
TEST(HistoryTextSearch, FindsWhatAWalkOverEveryEntryFinds) {
  History history;
  auto walk = [&history](const String& text, int from, int direction) {
    for (int i = from; i >= 0 && i < history.entryCount(); i += direction)
      if (std::strstr(history.entryAt(i)->text(), text.text()) != nullptr) return i;
    return -1;
  };
  const char* lines[] = {"make all", "print #c", "cd work", "", "grep -c x", "echo \xc3\xa4", "zz"};
  for (int i = 0; i < 300; ++i) history.appendCopy(lines[(i * 5 + i / 7) % 7]);
  int step = 0;
  auto checkAll = [&]() {
    const int n = history.entryCount();
    for (const char* text : {"", "c", "#", "-c", "make all", "zz", "q", "\xc3\xa4", "ll "})
      for (int from : {0, 1, 150, n - 2, n - 1})
        for (int direction : {-1, 1}) {
          int offset = -1;
          ASSERT_EQ(history.findText(text, from, direction, offset), walk(text, from, direction))
              << "step " << step << " text '" << text << "' from " << from << " direction " << direction;
        }
  };
  checkAll();
  for (step = 1; step <= 12; ++step) {
    const String line = step % 2 ? "a new q line" : lines[step % 7];
    switch (step % 3) {
      case 0: history.appendCopy(line); break;
      case 1: history.setEntry(step * 37 % history.entryCount(), line); break;
      default: history.dropNewest(); history.setEntry(-1, line); break;
    }
    checkAll();
  }
}

// Found only where a character begins: in Shift-JIS the trail byte 5Ch of
// a double-byte character is no backslash; the offset is the match's.
TEST(HistoryTextSearch, MatchesStartOnACharacter) {
  TextEncodingScope sjis(TextEncoding::ShiftJis);
  History history;
  fill(history, {"dir a\\b", "print \x83\x5c\\x", "print \x83\x5c", ""});
  int offset = -1;
  EXPECT_EQ(history.findText("\\", 2, -1, offset), 1);
  EXPECT_EQ(offset, 8);
  EXPECT_EQ(history.findText("\\", 2, 1, offset), -1);
  EXPECT_EQ(history.findText("\\", 0, 1, offset), 0);
  EXPECT_EQ(offset, 5);
}
