#include "base/scan.h"
#include "base/string.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/scan_reference.h"
#include "tests/common/text_encoding.h"

namespace {

// Where each character of `text` stands, one letter for its first byte and
// "+" for each further byte: "o" a one-byte character that can be an
// operator, "w" a character of several bytes outside quotes (never an
// operator), "b" a backquote that opens a command, "q" inside double
// quotes, "c" inside a backquoted command, "s" inside single quotes.
std::string layout(const char* text, bool backquotes) {
  std::string out;
  for (Scanner scan(text, backquotes); !scan.atEnd(); scan.next()) {
    char mark = scan.quotes().insideCommand()        ? 'c'
                : scan.opensCommand()                ? 'b'
                : scan.quotes().insideQuotes()       ? 'q'
                : scan.quotes().insideSingleQuotes() ? 's'
                : scan.syntax() != 0                 ? 'o'
                                                     : 'w';
    out += mark;
    out.append(static_cast<size_t>(scan.size() - 1), '+');
  }
  return out;
}

struct LayoutCase {
  TextEncoding encoding;
  const char* text;
  bool backquotes;
  const char* layout;
};

const LayoutCase layoutCases[] = {
    {TextEncoding::ShiftJis, "a \"b|c\" d", false, "oooqqqqoo"},
    {TextEncoding::ShiftJis, "a\"b", false, "ooq"},
    // Without the option a backquote is a character like any other.
    {TextEncoding::ShiftJis, "a `b|c` d", false, "ooooooooo"},
    {TextEncoding::ShiftJis, "a `b|c` d", true, "oobccccoo"},
    // A command inside double quotes, with a quote of its own inside.
    {TextEncoding::ShiftJis, "\"x `y\"z` w\"", true, "oqqbccccqqq"},
    // An unclosed command runs to the end of the line.
    {TextEncoding::ShiftJis, "a `b ; c", true, "oobccccc"},
    {TextEncoding::ShiftJis, "a `` b", true, "oobcoo"},
    // "``" inside a command: closed and opened again, the same characters inside.
    {TextEncoding::ShiftJis, "`x``y` z", true, "bccbccoo"},
    // Trail bytes equal to "|" and "`" belong to their characters.
    {TextEncoding::ShiftJis, "\x83\x7C|\x83\x60", true, "w+ow+"},
    {TextEncoding::ShiftJis, "\"\x83\x7C\" \x83\x60`", true, "oq+qow+b"},
    // A "|" with a combining mark is one character of three bytes.
    {TextEncoding::Utf8, "a|\xCC\x81" "b", false, "ow++o"},
    // A quote with a combining mark still opens a quoted part.
    {TextEncoding::Utf8, "\"\xCC\x81x\" y", false, "w++qqoo"},
    {TextEncoding::Utf8, "\xC3\xA9`x` \xE2\x94\x82", true, "w+bccow++"},
};

TEST(Scanner, TellsWhereEachCharacterStands) {
  for (const LayoutCase& c : layoutCases) {
    TextEncodingScope encoding(c.encoding);
    EXPECT_EQ(c.layout, layout(c.text, c.backquotes)) << c.text;
  }
}

// Where the host groups words in single quotes: a "'" opens a span only
// when another follows later on the line outside double quotes; inside it
// nothing else quotes or opens a command.
const LayoutCase singleQuoteCases[] = {
    {TextEncoding::ShiftJis, "a 'b ; c' d", true, "ooossssssoo"},
    {TextEncoding::ShiftJis, "don't > x", true, "ooooooooo"},
    {TextEncoding::ShiftJis, "'a\"b\"`c' |", true, "osssssssoo"},
    // A span holds any double quote when the rest of the line pairs as a
    // POSIX shell pairs it ('"' and 's/"//g' are spans) ...
    {TextEncoding::ShiftJis, "'a\"b' |", false, "ossssoo"},
    {TextEncoding::ShiftJis, "'\"' > \"x y\" '", false, "ossooooqqqqoo"},
    // ... and otherwise pairs only with a "'" outside the double quotes
    // after it: here none, so the double quotes pair and "|" acts.
    {TextEncoding::ShiftJis, "'a\"b' \"|", false, "oooqqqqo"},
    // The partner inside double quotes does not count.
    {TextEncoding::ShiftJis, "it's \"'\" |", true, "ooooooqqoo"},
    {TextEncoding::ShiftJis, "\"'\" '|' \"'", true, "oqqoossooq"},
    // A backquoted command keeps its "'", and a span its backquote.
    {TextEncoding::ShiftJis, "`it's` 'x`'", true, "bcccccoosss"},
    // The line ends a span's search.
    {TextEncoding::ShiftJis, "a'b\nc'd", false, "ooooooo"},
    // A trail byte equal to "'" is no quote.
    {TextEncoding::ShiftJis, "'\x81\x27|' |", false, "os+ssoo"},
};

TEST(Scanner, SingleQuotesGroupOnTheHostThatHasThem) {
  if (!singleQuotesGroup()) GTEST_SKIP() << "single quotes are characters on this host";
  for (const LayoutCase& c : singleQuoteCases) {
    TextEncodingScope encoding(c.encoding);
    EXPECT_EQ(c.layout, layout(c.text, c.backquotes)) << c.text;
  }
  // Walks over a value's text take a "'" as a character.
  Scanner value("a'|'", false, false);
  for (int i = 0; i < 2; ++i) value.next();
  EXPECT_EQ('|', value.syntax());
  String head, rest;
  EXPECT_EQ('|', String("a'|'").splitAt("|", head, rest));
  EXPECT_EQ(0, String("a'|'").splitAt("|", head, rest, true));
}

TEST(Scanner, PreviousIsTheLastByteOfTheCharacterBefore) {
  TextEncodingScope encoding(TextEncoding::ShiftJis);
  Scanner scan("a\x83\x7C&", false);
  EXPECT_EQ(0, scan.previous());
  scan.next();
  EXPECT_EQ('a', scan.previous());
  scan.next();
  EXPECT_EQ('\x7C', scan.previous());
  EXPECT_EQ('&', scan.syntax());
}

struct CommandCase {
  const char* text;  // starts with the opening backquote
  const char* after;
  bool quotedAfter;
};

TEST(Scanner, SkipCommandTakesDoubledBackquotesAsOne) {
  const CommandCase cases[] = {
      {"`a``b` c", " c", false},
      {"`a` `b`", " `b`", false},
      {"`a", "", false},
      {"``x", "x", false},
      {"`\"` x", " x", false},
  };
  for (const CommandCase& c : cases) {
    Scanner scan(c.text, true);
    ASSERT_TRUE(scan.opensCommand()) << c.text;
    scan.skipCommand();
    EXPECT_STREQ(c.after, scan.position()) << c.text;
    EXPECT_EQ(c.quotedAfter, scan.quotes().insideQuotes()) << c.text;
  }
  // Inside double quotes the command ends and the quotes go on.
  Scanner quoted("\"`a\"` b\"", true);
  quoted.next();
  ASSERT_TRUE(quoted.opensCommand());
  quoted.skipCommand();
  EXPECT_STREQ(" b\"", quoted.position());
  EXPECT_TRUE(quoted.quotes().insideQuotes());
}

// seek passes runs of plain bytes without looking at each: it must stop
// where a walk of single steps stops, also where a byte of an operator
// belongs to a character of several bytes.
TEST(Scanner, SeekStopsWhereSingleStepsStop) {
  struct Case {
    TextEncoding encoding;
    const char* text;
  };
  const Case cases[] = {
      {TextEncoding::ShiftJis, "print a b c ; d & e | f"},
      {TextEncoding::ShiftJis, "a \"b ; | c\" d|e"},
      {TextEncoding::ShiftJis, "x `a | b` | y ; z"},
      {TextEncoding::ShiftJis, "\x83\x7C|\x83\x60`q` \x81; ;"},
      {TextEncoding::ShiftJis, "\xB1\xB2 ; 1>x 2> y"},
      {TextEncoding::ShiftJis, "abc\x81"},
      {TextEncoding::Utf8, "a|\xCC\x81|b ; c"},
      {TextEncoding::Utf8, "e\xCC\x81 ;x"},
      // A keycap: "*" with its marks is one character.
      {TextEncoding::Utf8, "a *\xEF\xB8\x8F\xE2\x83\xA3 ; b"},
      // A prepended mark takes the blank after it into its character.
      {TextEncoding::Utf8, "a\xD8\x80 ;b ;c"},
      {TextEncoding::Utf8, "\"\xCC\x81x\" y | z `w|v` |"},
      {TextEncoding::Utf8, "\xC3\xA9`x` \xE2\x94\x82&&y"},
      {TextEncoding::Utf8, "plain words only"},
      {TextEncoding::ShiftJis, "a 'b ; c' ; d' ; e"},
      {TextEncoding::ShiftJis, "x \"'\" ; 'y `;` \"' ; z"},
      {TextEncoding::Utf8, ""},
  };
  const char* const sets[] = {" \t\n\v\f\r&", "&|", "|", "<>12`", ";"};
  for (const Case& c : cases) {
    TextEncodingScope encoding(c.encoding);
    for (const char* set : sets)
      for (bool backquotes : {false, true})
        EXPECT_TRUE(seekMatchesStepping(c.text, backquotes, set))
            << c.text << " set [" << set << "] backquotes " << backquotes;
  }
}

// ---- The word boundary --------------------------------------------------------

TEST(WordEnd, EndsAtWhiteSpaceOutsideQuotesAndCommands) {
  struct Case {
    const char* text;
    bool backquotes;
    int end;
  } cases[] = {
      {"", false, 0},
      {"abc", false, 3},
      {"abc def", false, 3},
      {"a\tb", false, 1},
      {"a\nb", false, 1},
      {" a", false, 0},
      {"a\"b c\"d e", false, 7},
      {"\"open to the end", false, 16},
      {"don't x", false, 5},  // an apostrophe without a partner is a character
      {"a`b c`d e", true, 7},
      {"a`b c`d e", false, 3},
      {"\"a`b\" c`", true, 8},  // the backquote in quotes opens a command
  };
  for (const Case& c : cases) {
    QuoteState quotes(c.backquotes);
    EXPECT_EQ(wordEnd(c.text, quotes) - c.text, c.end) << c.text;
  }
}

TEST(WordEnd, CarriesTheQuoteStateInAndOut) {
  QuoteState quotes;
  quotes.pass("\"");
  const char* text = "b c\" d";
  EXPECT_EQ(wordEnd(text, quotes) - text, 4);
  EXPECT_TRUE(quotes.outside());
  QuoteState open;
  const char* rest = "x\"y z";
  EXPECT_EQ(wordEnd(rest, open) - rest, 5);
  EXPECT_TRUE(open.insideQuotes());
}

TEST(WordEnd, SingleQuotesGroupOnTheHostThatHasThem) {
  if (!singleQuotesGroup()) GTEST_SKIP() << "single quotes are characters on this host";
  const char* text = "'a b'c d";
  QuoteState quotes;
  EXPECT_EQ(wordEnd(text, quotes) - text, 6);
  QuoteState noSingles(false, false);
  EXPECT_EQ(wordEnd(text, noSingles) - text, 2);
}

TEST(FindOutside, FindsTheFirstOperatorOutsideQuotesAndCommands) {
  auto pipe = [](char c) { return c == '|'; };
  const char* text = "a \"|\" `|` | b";
  EXPECT_STREQ("| b", findOutside(text, true, pipe));
  EXPECT_STREQ("|` | b", findOutside(text, false, pipe));
  EXPECT_EQ(nullptr, findOutside("a \"|\"", true, pipe));
}

}  // namespace
