/*
 * Expands variable references, path lists and words that begin with a tilde or dots, and compares
 * the resulting text. ExpandTest notes each variable, option and folder changed through its
 * helpers, and TearDown undoes them; a change made around the helpers would leak into later tests.
 * ArgumentShell supplies positional arguments, or none at all. For special words,
 * specialWordLength measures a word, expandSpecialWord replaces one of a given length, and
 * appendSpecialWords treats whole pieces while a QuoteState carries open quotes between them.
 */
#include "shell/expand/words.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/name_tables.h"

namespace {

// A shell with positional arguments (as a script has) or without any (as
// the prompt and a one-line shell have).
class ArgumentShell : public Shell {
 public:
  explicit ArgumentShell(std::vector<std::string> words, bool hasArguments = true)
      : hasArguments_(hasArguments) {
    for (const std::string& word : words) args_.emplace_back(word.c_str());
  }
  int readLine(String&) override { return -1; }
  int atEnd() override { return 1; }
  int argc() override { return static_cast<int>(args_.size()); }
  // Two kinds of "no argument" are kept apart: null says the shell has no arguments at all, so a
  // reference stays as written, while an index out of range gives an empty string, so the
  // reference vanishes.
  const String* argv(int i) override {
    static const String none;
    if (!hasArguments_) return nullptr;
    return i >= 0 && i < argc() ? &args_[i] : &none;
  }
  const char* className() override { return "ArgumentShell"; }

 private:
  std::vector<String> args_;
  bool hasArguments_;
};

// Environment variables and options set for one test and put back after.
class ExpandTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Undone from last to first: if a test sets HOME twice, the second record holds the test's own
    // first value, and only the oldest record holds the real one, so it must be written last.
    for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
    // Options and folders are removed, not put back to an earlier value.
    for (const std::string& name : options) optionTable.put(String(name.c_str()), nullptr);
    for (const std::string& name : folders) folderTable.put(String(name.c_str()), nullptr);
  }

  void setEnv(const char* name, const char* value) {
    const char* old = getenv(name);
    // The old value is copied before setenv runs, because getenv's pointer may not survive the
    // change. A variable that didn't exist is noted as nullopt, so that TearDown unsets it.
    savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  void option(const char* name, const char* value) {
    options.emplace_back(name);
    setOption(name, value);
  }
  void folder(const char* name, const char* directory) {
    folders.emplace_back(name);
    folderTable.put(String(name), new String(directory));
  }

  // The variables every expansion case sees.
  void setUpVariables() {
    // The names are picked to collide: "a" and "a." test where a suffix starts, "zyxboth" exists
    // as an option and as a variable, and the second byte of "\x83\x7D" has the code of "}", which
    // must not close a "${".
    option("editor", "vi");
    option("a", "x");
    option("a.", "dot");
    option("file", "F");
    option("zyxboth", "opt");
    option("z\x83\x7D", "dbcs");
    setEnv("ZYXBOTH", "env");
    setEnv("ZYXENV", "e v");
    setEnv("ZYXLIST", "a;b c;;d");
    setEnv("ZYXEMPTY", "");
    setEnv("ZYXNOSUCH", nullptr);
    setEnv("EDITOR", nullptr);
  }

  std::string expand(Shell& shell, const char* text) {
    String line(text);
    expandVariables(shell, line);
    return line.text();
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
  std::vector<std::string> options;
  std::vector<std::string> folders;
};

struct ExpandCase {
  const char* text;
  const char* expanded;
};

TEST_F(ExpandTest, ReplacesReferencesInAScript) {
  setUpVariables();
  ArgumentShell script({"script", "one", "two"});
  // An unset or empty variable leaves its reference as written, but a missing argument of a script
  // gives nothing, so "%3|$3|%10" becomes "||". Inside double quotes "%" still starts a reference
  // and "$" doesn't. The suffix "defined" gives 1 for an option, 2 for an environment variable and
  // 0 for neither; "length" counts characters, 3 for "e v". A doubled "%" or "$" outside quotes
  // becomes one. "%*" puts a blank after each argument and leaves out argument 0.
  const ExpandCase cases[] = {
      {"%EDITOR% x", "vi x"},
      {"${editor} $EDITOR $Editor.", "vi vi vi."},
      {"${editor}x", "vix"},
      {"%ZYXNOSUCH% ${zyxnosuch} $zyxnosuch", "%ZYXNOSUCH% ${zyxnosuch} $zyxnosuch"},
      {"${zyxnosuch", "${zyxnosuch"},
      {"%zyxnosuch", "%zyxnosuch"},
      {"%ZYXEMPTY%", "%ZYXEMPTY%"},
      {"%zyxenv%!", "e v!"},
      {"$A_B", "x_B"},
      {"$a1", "$a1"},
      {"%%x%%", "%x%"},
      {"$$a", "$a"},
      {"100%", "100%"},
      {"a$", "a$"},
      {"$ x $-", "$ x $-"},
      {"%1 $2", "one two"},
      {"%0", "script"},
      {"%3|$3|%10", "||"},
      {"$1abc", "oneabc"},
      {"%*", "one two "},
      {"[$*]", "[one two ]"},
      {"\"$EDITOR %EDITOR% $$ $1 %1\"", "\"$EDITOR vi $$ $1 one\""},
      {"\"a\" $EDITOR", "\"a\" vi"},
      {"%ZYXBOTH% ${zyxboth.defined}", "opt 1"},
      {"%ZYXENV.defined% %ZYXNOSUCH.defined%", "2 0"},
      {"%ZYXENV.length% %editor.length% %ZYXNOSUCH.length%", "3 2 0"},
      {"%ZYXLIST.split%", "a \"b c\"  d"},
      {"[${zyxnosuch.split}] [%editor.split%]", "[] [vi]"},
      {"%FILE.TXT% %ZYXNOSUCH.TXT%", "F %ZYXNOSUCH.TXT%"},
      {"%a.DEFINED%", "x"},
      {"%..editor%", "vi"},
      {"%.defined%", "%.defined%"},
      {"%a..b%", "dot"},
      {"${z\x83\x7D}", "dbcs"},
      // A lead byte takes the "%" after it along: no reference starts there.
      {"\x81%EDITOR%", "\x81%EDITOR%"},
      {"", ""},
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(c.expanded, expand(script, c.text)) << c.text;
}

TEST_F(ExpandTest, ArgumentReferencesStayInAShellWithoutArguments) {
  setUpVariables();
  ArgumentShell prompt({}, false);
  // Without arguments the numbered references stay, yet "%*" and "$*" still become empty.
  EXPECT_EQ("%1 $2 [] [] $0", expand(prompt, "%1 $2 [%*] [$*] $0"));
  // The number is far beyond the range of an int. It must be treated like any other missing
  // argument: kept here, empty in the script below.
  EXPECT_EQ("%99999999999999", expand(prompt, "%99999999999999"));
  ArgumentShell script({"script"});
  EXPECT_EQ("[][]", expand(script, "[%99999999999999][%*]"));
}

// The quote state carried from piece to piece counts only the double quotes
// that are characters: a lead byte takes the byte after it along.
TEST_F(ExpandTest, QuotesCarriedAcrossPiecesAreCharacters) {
  setUpVariables();
  ArgumentShell script({"script"});
  struct Case {
    const char* first;
    bool quotedAfter;
  };
  // In the third case the first quote opens, the second is the trail byte of "\x81" and the third
  // closes, so nothing is left open.
  const Case cases[] = {{"a \"b", true}, {"\x81\"b", false}, {"\"\x81\"\"", false}, {"x", false}};
  for (const Case& c : cases) {
    QuoteState quotes;
    String first(c.first);
    expandVariables(script, first, quotes);
    EXPECT_EQ(c.first, std::string(first.text()));
    EXPECT_EQ(c.quotedAfter, quotes.insideQuotes()) << c.first;
  }
}

TEST_F(ExpandTest, ValuesAreNotExpandedAgain) {
  option("zyxref", "%editor% $a");
  option("editor", "vi");
  ArgumentShell script({"script"});
  EXPECT_EQ("%editor% $a", expand(script, "%zyxref%"));
}

TEST_F(ExpandTest, LongValuesPassWhole) {
  // 40000 is more than a signed 16-bit number can hold, which tops out at 32767.
  std::string big(40000, 'b');
  option("zyxbig", big.c_str());
  ArgumentShell script({"script"});
  EXPECT_EQ(big + " tail", expand(script, "%zyxbig% tail"));
  // The real length, not a 16-bit wrap of it.
  EXPECT_EQ("40000", expand(script, "%zyxbig.length%"));
  // Here the plain text before the reference is the long part, not the value.
  std::string text(100000, 't');
  option("a", "x");
  EXPECT_EQ(text + "x", expand(script, (text + "$a").c_str()));
}

struct LookupCase {
  const char* name;
  const char* value;
  int result;
};

TEST_F(ExpandTest, LookupReportsUnknownNames) {
  setUpVariables();
  // Result 0 means the name gave a value and 1 that it is unknown. "defined" and "split" answer
  // even for an unset name, with "0" and an empty text; a suffix that isn't known doesn't help an
  // unset name.
  const LookupCase cases[] = {
      {"editor", "vi", 0},
      {"EDITOR", "vi", 0},
      {"zyxenv", "e v", 0},
      {"zyxnosuch", "", 1},
      {"zyxnosuch.other", "", 1},
      {"zyxnosuch.defined", "0", 0},
      {"zyxnosuch.split", "", 0},
      {"", "", 1},
  };
  for (const LookupCase& c : cases) {
    // The old content must be replaced, not added to, even when the new value is empty, as for
    // "zyxnosuch.split".
    String value("stale");
    EXPECT_EQ(c.result, lookupVariable(String(c.name), value)) << c.name;
    if (c.result == 0) {
      EXPECT_STREQ(c.value, value.text()) << c.name;
    }
  }
}

// The shell's own names come after the options and the environment; the
// status is that of the shell the text is expanded for, a negative one
// as the signed number it is.
TEST_F(ExpandTest, ShellGivesErrorlevelWhenNothingElseDoes) {
  // A value inherited from the environment would win over the shell's status, so it is removed
  // first.
  setEnv("ERRORLEVEL", nullptr);
  ArgumentShell script({"script"});
  script.exitStatus = -2;
  // "-2" has length 2, and "defined" gives 3 for a name that comes from the shell itself. The
  // doubled percent signs leave "%ERRORLEVEL%" as text.
  EXPECT_EQ("-2 -2 -2 2 3 [%ERRORLEVEL%]", expand(script, "%ERRORLEVEL% $errorlevel ${ErrorLevel} %errorlevel.length% %errorlevel.defined% [%%ERRORLEVEL%%]"));
  String value;
  EXPECT_EQ(1, lookupVariable(String("errorlevel"), value)) << "no shell, no status";
  setEnv("ERRORLEVEL", "env");
  EXPECT_EQ("env 2", expand(script, "%errorlevel% %errorlevel.defined%"));
  option("errorlevel", "opt");
  EXPECT_EQ("opt 1", expand(script, "%errorlevel% %errorlevel.defined%"));
}

TEST(SplitPathList, CutsAtSemicolonsAndQuotesBlanks) {
  // Each semicolon becomes one blank, even next to an empty entry, so ";" gives " ". Tabs and form
  // feeds count as white space too and put an entry in quotes.
  const ExpandCase cases[] = {
      {"a;b", "a b"},
      {"", ""},
      {";", " "},
      {"a;", "a "},
      {"C:\\x y;z", "\"C:\\x y\" z"},
      {"t\tab;v\fw", "\"t\tab\" \"v\fw\""},
  };
  for (const ExpandCase& c : cases) {
    // The text already there must stay in front, because splitPathList appends.
    String value("pre:");
    splitPathList(c.text, value);
    EXPECT_EQ(std::string("pre:") + c.expanded, value.text()) << c.text;
  }
}

// A length of 0 means that no special word starts at the text.
struct WordLengthCase {
  const char* text;
  int quoted;
  int atWordStart;
  int length;
};

TEST_F(ExpandTest, SpecialWordLengthNeedsWordStartOptionAndHome) {
  setEnv("HOME", "C:\\home\\u");
  setEnv("USERPROFILE", nullptr);
  option("tilde", "");
  option("dots", "");
  // "~abc_1/x" gives 6: the tilde and five name characters, up to the slash. Dots count from three
  // on, so ".." gives 0. Quotes, or a position inside a word, turn both kinds off.
  const WordLengthCase cases[] = {
      {"~", 0, 1, 1},
      {"~/x", 0, 1, 1},
      {"~abc_1/x", 0, 1, 6},
      {"~", 1, 1, 0},
      {"~", 0, 0, 0},
      {"....\\x", 0, 1, 4},
      {"...", 0, 1, 3},
      {"..", 0, 1, 0},
      {"...", 1, 1, 0},
      {"a...", 0, 1, 0},
  };
  for (const WordLengthCase& c : cases) {
    EXPECT_EQ(c.length, specialWordLength(c.text, c.quoted, c.atWordStart)) << c.text;
  }
}

TEST_F(ExpandTest, TildeNeedsHomeOrProfile) {
  option("tilde", "");
  setEnv("HOME", nullptr);
  setEnv("USERPROFILE", nullptr);
  // With neither variable set the tilde has no directory to stand for; USERPROFILE alone is
  // enough.
  EXPECT_EQ(0, specialWordLength("~", 0, 1));
  setEnv("USERPROFILE", "C:\\profile");
  EXPECT_EQ(1, specialWordLength("~", 0, 1));
  optionTable.put(String("tilde"), nullptr);
  EXPECT_EQ(0, specialWordLength("~", 0, 1));
  EXPECT_EQ(0, specialWordLength("....", 0, 1));
}

struct SpecialWordCase {
  const char* text;
  int length;
  const char* expanded;
  const char* rest;
};

TEST_F(ExpandTest, ExpandsTildeAndDotsWords) {
  setEnv("HOME", "C:\\home\\u");
  folder("src", "C:\\work\\src");
  folder("spaced", "C:\\my dir");
  // Each dot after the first goes up one level, so four dots give three "..". An unknown folder
  // name is copied unchanged, and the cursor still moves past it. A directory with a blank in it
  // is quoted.
  const SpecialWordCase cases[] = {
      {"~ rest", 1, "C:\\home\\u", " rest"},
      {"~src/a", 4, "C:\\work\\src", "/a"},
      {"~spaced x", 7, "\"C:\\my dir\"", " x"},
      {"~nosuch", 7, "~nosuch", ""},
      {"....\\x", 4, "..\\..\\..", "\\x"},
      {"...", 3, "..\\..", ""},
  };
  for (const SpecialWordCase& c : cases) {
    const char* cursor = c.text;
    String out("pre:");
    // The cursor is passed by reference and ends just after the word, while the result is added to
    // what `out` holds.
    expandSpecialWord(cursor, c.length, out);
    EXPECT_EQ(std::string("pre:") + c.expanded, out.text()) << c.text;
    EXPECT_STREQ(c.rest, cursor) << c.text;
  }
  setEnv("HOME", "C:\\my home");
  const char* cursor = "~";
  String out;
  expandSpecialWord(cursor, 1, out);
  EXPECT_STREQ("\"C:\\my home\"", out.text());
}

// The pieces of a text go through one after another, the quote state
// carried from each into the next: a word starts after white space or at
// a piece that follows it, never inside quotes opened in a piece before.
TEST_F(ExpandTest, SpecialWordsAcrossPieces) {
  setEnv("HOME", "H");
  option("tilde", "");
  option("dots", "");
  // The end of a piece is no word start by itself: "a" then "~" gives "a~", but "a " then "~"
  // gives "a H". In the fourth case the first tilde is still inside the quotes opened by the piece
  // before. A tilde directly after a closing quote belongs to the same word and stays.
  const struct {
    std::vector<const char*> pieces;
    const char* out;
  } cases[] = {
      {{"~ a~ ~/x"}, "H a~ H/x"},
      {{"a ", "~"}, "a H"},
      {{"a", "~"}, "a~"},
      {{"\"a ", "~\" ~"}, "\"a ~\" H"},
      {{"x\"", "\" ..."}, "x\"\" ..\\.."},
      {{"\t~\t...x"}, "\tH\t..\\..x"},
      {{"\"~ ~\"~ ~"}, "\"~ ~\"~ H"},
      {{"a.b ...", " .."}, "a.b ..\\.. .."},
  };
  for (const auto& c : cases) {
    // One state serves all pieces of a case, and each case starts with a fresh one.
    QuoteState quotes;
    String out;
    for (const char* piece : c.pieces) appendSpecialWords(piece, quotes, out);
    EXPECT_STREQ(out.text(), c.out) << c.pieces.front();
  }
}

}  // namespace
