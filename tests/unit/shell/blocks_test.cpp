/*
 * Checks how the body of a block is gathered from a source of lines and later read back.
 * collectBlock pulls lines from a scripted shell into a BufferedShell until the closing word or
 * brace of the outer block, counting nested blocks on the way. The tests compare the kept lines,
 * and also what the source is left with: unread lines, pending text and its prompt stack.
 */
#include "shell/blocks.h"

#include <gtest/gtest.h>

#include "tests/unit/shell/shell_fixtures.h"

namespace {

// A line closes when it ends in a "}" and has more "}" than "{": "{}}" has two against one, while
// "{ x }" has one of each.
TEST(IsClosingBraceLine, CountsBracesAsCharacters) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"}", 1},          {"print b }", 1},     {"}}", 1},        {"{}}", 1},
      {"a{ }", 0},       {"{ x }", 0},         {"} x", 0},       {"", 0},
      {"x\x81}", 0},     // the "}" is a trail byte
      {"\x81}}", 1},     // one real "}" against no "{"
      {"{\x81{}", 0},    // one "{" and one "}" count
  };
  for (const Case& c : cases) EXPECT_EQ(isClosingBraceLine(c.text), c.expected) << c.text;
}

// A source that records the prompt on top of its stack at every read.
class PromptedLines : public LinesShell {
 public:
  using LinesShell::LinesShell;
  int readLine(String& line) override {
    // Looked up before the base class reads, so it is the prompt in force for this very line; no
    // prompt is recorded as "".
    const String* top = topPrompt();
    promptsSeen.push_back(top != nullptr ? top->text() : "");
    return LinesShell::readLine(line);
  }
  std::vector<std::string> promptsSeen;
};

std::vector<std::string> linesOf(const BufferedShell& body) {
  std::vector<std::string> out;
  for (int i = 0; i < body.lines.count(); ++i) out.push_back(body.lines.stringAt(i)->text());
  return out;
}

using Lines = std::vector<std::string>;

TEST(CollectBlock, WordModeCountsNestedBlocksIgnoringCase) {
  PromptedLines source({"print a", "FOREACH y 1", "End", "end\"x\"", "endx", "foreach2",
                        "print b ; end ; print after", "next"});
  BufferedShell body;
  collectBlock(source, body, "foreach>", "foreach", "end");
  // Only a whole first word counts: end"x", endx and foreach2 are plain lines.
  EXPECT_EQ(linesOf(body),
            (Lines{"print a", "FOREACH y 1", "End", "end\"x\"", "endx", "foreach2", "print b"}));
  // Seven reads for eight lines: "FOREACH" opens a nested block, "End" closes it, and the "end"
  // within the seventh line closes the outer one, so "next" stays unread.
  EXPECT_EQ(source.promptsSeen, Lines(7, "foreach>"));
  EXPECT_EQ(source.topPrompt(), nullptr);
  EXPECT_STREQ(source.pending.text(), " print after");  // the rest of the line runs next
}

TEST(CollectBlock, BraceModeCutsTheClosingBrace) {
  LinesShell source({"x{", "print a", "}", "print {b} }", "after"});
  BufferedShell body;
  collectBlock(source, body, "brace>", "{", "}");
  // The inner "}" is kept as part of the body; only the brace that closes the outer block is cut,
  // leaving the space before it.
  EXPECT_EQ(linesOf(body), (Lines{"x{", "print a", "}", "print {b} "}));
  EXPECT_EQ(source.next, 4u);
}

TEST(CollectBlock, TheEndOfInputKeepsWhatWasRead) {
  LinesShell source({"print a", "sub inner", "endsub", "# a comment", "print b"});
  source.pushPrompt("more>");
  BufferedShell body;
  collectBlock(source, body, "sub>", "sub", "endsub");
  EXPECT_EQ(linesOf(body), (Lines{"print a", "sub inner", "endsub", "print b"}));
  // The block's own prompt is gone although its "endsub" never came, and the caller's is on top
  // again.
  ASSERT_NE(source.topPrompt(), nullptr);
  EXPECT_STREQ(source.topPrompt()->text(), "more>");
}

TEST(BufferedShell, HandsOutItsLinesAndArguments) {
  BufferedShell body;
  appendText(body.lines, "one");
  appendText(body.lines, "");
  EXPECT_EQ(body.argc(), 0);
  EXPECT_STREQ(body.argv(0)->text(), "");
  String line;
  EXPECT_EQ(body.readLine(line), 3);
  EXPECT_EQ(body.atEnd(), 0);
  // readLine gives the length, so 0 is an empty line and only -1 means the end.
  EXPECT_EQ(body.readLine(line), 0);
  EXPECT_NE(body.atEnd(), 0);
  EXPECT_EQ(body.readLine(line), -1);

  auto* words = new Vector;
  words->splitWords("name arg");
  body.replaceArguments(words);
  EXPECT_EQ(body.argc(), 2);
  EXPECT_STREQ(body.argv(1)->text(), "arg");
  EXPECT_STREQ(body.argv(2)->text(), "");
  EXPECT_STREQ(body.className(), "BufferedShell");
}

}  // namespace
