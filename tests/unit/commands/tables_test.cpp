/*
 * Tests the command behind the name tables, and then the built-ins that use the global ones. The
 * first fixture gives tableCommand a table of its own, new for each test, and looks at it both
 * through the printed listing and directly through value(). The second works on the global tables,
 * so each of its tests removes the names it added.
 */
#include <gtest/gtest.h>

#include "commands/builtins.h"
#include "tests/unit/shell/shell_fixtures.h"

namespace {

class TableCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { shell.capture(); }
  std::string run(const char* args) {
    shell.outText.clear();
    tableCommand(shell, args, table);
    return shell.outText;
  }
  // Gives nullptr for a missing name, which keeps it apart from a name with an empty value.
  const char* value(const char* key) {
    String* text = table.getString(key);
    return text ? text->text() : nullptr;
  }
  Dictionary table{256};
  LinesShell shell;
};

TEST_F(TableCommandTest, EmptyTableListsNothing) { EXPECT_EQ(run(""), ""); }

TEST_F(TableCommandTest, NamesAreFoldedToLowerCase) {
  run("LL dir /w");
  EXPECT_STREQ(value("ll"), "dir /w");
  EXPECT_EQ(run("LL"), "ll dir /w\n");
  EXPECT_EQ(run("ll"), "ll dir /w\n");
  EXPECT_EQ(run("nothing"), "");
}

TEST_F(TableCommandTest, QuotedValues) {
  run("x \"dir /w\"");
  EXPECT_STREQ(value("x"), "dir /w");
  // Quotes come off when they enclose the whole value, as in the case before; here they belong to
  // part of it and stay. Inside a quoted value a doubled quote stands for one.
  run("y dir \"a b\"");
  EXPECT_STREQ(value("y"), "dir \"a b\"");
  run("z \"a\"\"b\"");
  EXPECT_STREQ(value("z"), "a\"b");
  // A quoted name keeps its quotes as part of the key, and is folded like any other.
  run("\"Q\" v");
  EXPECT_STREQ(value("\"q\""), "v");
}

TEST_F(TableCommandTest, SignsSetAndRemove) {
  run("+Foo");
  EXPECT_STREQ(value("foo"), "(set)");
  EXPECT_EQ(run("foo"), "foo (set)\n");
  run("-foo");
  EXPECT_EQ(value("foo"), nullptr);
  // Removing a name that is already gone must do no harm. With a value behind it, as in the next
  // line, the minus is part of the name instead.
  run("-foo");
  run("-x 5");
  EXPECT_STREQ(value("-x"), "5");
}

TEST_F(TableCommandTest, PlusAloneIsTheEmptyName) {
  run("+");
  EXPECT_STREQ(value(""), "(set)");
  EXPECT_EQ(run(""), " (set)\n");
}

TEST_F(TableCommandTest, ListingFollowsTheDictionaryOrder) {
  // "a 4" comes after "a 1" and must replace it, not stand beside it.
  for (const char* args : {"b 2", "a 1", "zz 3", "a 4"}) run(args);
  std::string expected;
  // The expected text is built by walking the table itself, so the test does not depend on where
  // the keys happen to land.
  for (DictionaryIterator it(table); it.currentEntry(); it.next())
    expected += std::string(it.currentEntry()->key.text()) + " " +
                static_cast<String*>(it.currentEntry()->value)->text() + "\n";
  EXPECT_EQ(run(""), expected);
  EXPECT_NE(expected.find("a 4\n"), std::string::npos);
  EXPECT_EQ(expected.find("a 1"), std::string::npos);
}

class RemovalTest : public ::testing::Test {
 protected:
  LinesShell shell;
};

TEST_F(RemovalTest, UnaliasTakesTheTextAsWritten) {
  builtinAlias(shell, "LL dir");
  // The alias was stored under the folded name "ll", and builtinUnalias looks for the text as
  // given, so "LL" finds nothing.
  builtinUnalias(shell, "LL");
  EXPECT_NE(aliasTable.get("ll"), nullptr);
  builtinUnalias(shell, "ll");
  EXPECT_EQ(aliasTable.get("ll"), nullptr);
}

TEST_F(RemovalTest, UnsuffixFoldsTheName) {
  builtinSuffix(shell, "PL perl");
  EXPECT_STREQ(suffixTable.getString("pl")->text(), "perl");
  builtinUnsuffix(shell, "PL");
  EXPECT_EQ(suffixTable.get("pl"), nullptr);
}

TEST_F(RemovalTest, UnoptionAndFolder) {
  builtinOption(shell, "testopt 1");
  // Options behave like aliases here: the name is not folded on removal, so this leaves the entry
  // in place.
  builtinUnoption(shell, "TESTOPT");
  EXPECT_NE(optionTable.get("testopt"), nullptr);
  builtinUnoption(shell, "testopt");
  EXPECT_EQ(optionTable.get("testopt"), nullptr);
  builtinFolder(shell, "Src /usr/src");
  EXPECT_STREQ(folderTable.getString("src")->text(), "/usr/src");
  // Takes the entry out directly, as the folder table is global too.
  folderTable.put("src", nullptr);
}

}  // namespace
