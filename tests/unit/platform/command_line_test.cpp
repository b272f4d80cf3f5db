#include "platform/posix/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/host.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/platform/fixtures.h"

namespace {

// Runs DOS command lines in a directory of their own and tells what the
// program received, through the interpreter (COMSPEC names it, so the line
// always goes there) and, with COMSPEC unset, directly where the line
// allows it.
class LineRunner {
 public:
  LineRunner() : saved_({"COMSPEC", "PATH"}), inWork_(work.path()) {}

  // What `/usr/bin/printf [%s]` prints for the words of `arguments`; the
  // same both ways, or the two outputs joined by " | ".
  std::string printed(const std::string& arguments) {
    return received("/usr/bin/printf [%s] " + arguments);
  }

  // The output of `line` both ways, as `printed` gives it.
  std::string received(const std::string& line) {
    unsetenv("COMSPEC");
    const std::string direct = run(line);
    setenv("COMSPEC", "/bin/sh", 1);
    const std::string interpreted = run(line);
    unsetenv("COMSPEC");
    return direct == interpreted ? direct : direct + " | " + interpreted;
  }

  TempDir work;

 private:
  std::string run(const std::string& line) {
    std::fflush(stdout);
    {
      HandleCapture out(1, output_.file("out"));
      host::runInterpreter(line.c_str());
    }
    return output_.read("out");
  }

  SavedVariables saved_;
  TempDir output_;
  CurrentDirectory inWork_;
};

struct WordsCase {
  const char* arguments;  // the DOS command line after the program name
  const char* printed;    // the words the program received, each in [ ]
};

void expectPrinted(LineRunner& runner, const WordsCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ(runner.printed(cases[i].arguments), cases[i].printed) << cases[i].arguments;
}

// Every character that /bin/sh acts on and a DOS command interpreter does
// not reaches the program as itself, quoted or not; planted commands never
// run.
TEST(ProgramWords, TheProgramReceivesTheWordsOfTheLine) {
  LineRunner runner;
  const WordsCase cases[] = {
      {"C:\\dir\\file 'a\\b' \\x", "[/dir/file][a\\b][/x]"},
      {"c:/x C: C:x D:\\x x:C:\\y", "[/x][C:][C:x][D:/x][x:C:/y]"},
      {"\"a b\" \"C:\\q\" x\"C:\\y\" \"a b\"c", "[a b][/q][xC:/y][a bc]"},
      {"a$(touch PWNED)b \"$(touch PWNED)\" `touch PWNED` \"`touch PWNED`\"",
       "[a$(touch][PWNED)b][$(touch PWNED)][`touch][PWNED`][`touch PWNED`]"},
      {"one;two (x) #y a#b a&b a|b a<b a>b", "[one;two][(x)][#y][a#b][a&b][a|b][a<b][a>b]"},
      {"$HOME \"$HOME\" ${HOME} $$ \"!\" !x x! \"\\!\"", "[$HOME][$HOME][${HOME}][$$][!][!x][x!][/!]"},
      {"~ ~/x a=~ x=1 =ls {a,b} [ab] {} a]b", "[~][~/x][a=~][x=1][=ls][{a,b}][[ab]][{}][a]b]"},
      {"'a\"b' \"it's\" \"'\" '' it's", "[a\"b][it's]['][][it's]"},
      {"\"\" x \"\"\"\"", "[][x][]"},
      {"\"a\\\"b \"unclosed to the end", "[a/b][unclosed to the end]"},
      // An apostrophe without a partner is a character.
      {"'single open \" $x", "['single][open][ $x]"},
      {"don't 'a b' it's", "[dont a][b its]"},
      {"x\ty  z", "[x][y][z]"},
      {"a\nb \"c\nd\" \x01\x7f", "[a\nb][c\nd][\x01\x7f]"},
      {"a\\\\b '\\\\' \"\\\\\"", "[a//b][\\\\][//]"},
      {"-n --x=y %x% a^b @c +d", "[-n][--x=y][%x%][a^b][@c][+d]"},
  };
  expectPrinted(runner, cases, sizeof cases / sizeof cases[0]);
  struct stat st;
  EXPECT_NE(stat(runner.work.file("PWNED").c_str(), &st), 0);
}

// Unquoted "*" and "?" are matched against the host's files; quoted ones,
// and a pattern that matches nothing, stay as they are.
TEST(ProgramWords, UnquotedWildcardsMatchFiles) {
  LineRunner runner;
  runner.work.write("w1.txt", "");
  runner.work.write("w2.txt", "");
  runner.work.write("w$x.txt", "");
  const WordsCase cases[] = {
      {"w?.txt", "[w1.txt][w2.txt]"},
      {"\"w\"?.txt", "[w1.txt][w2.txt]"},
      {"\"w*.txt\" 'w?.txt'", "[w*.txt][w?.txt]"},
      {"w$*", "[w$x.txt]"},
      {"none*.txt [w]*", "[none*.txt][[w]*]"},
  };
  expectPrinted(runner, cases, sizeof cases / sizeof cases[0]);
}

// A character of several bytes is one character: a Shift-JIS trail byte
// equal to "\", "|" or a backquote neither separates a path nor acts.
TEST(ProgramWords, DoubleByteCharactersArriveWhole) {
  LineRunner runner;
  {
    TextEncodingScope shiftJis(TextEncoding::ShiftJis);
    const WordsCase cases[] = {
        {"C\x95\\D a\\b", "[C\x95\\D][a/b]"},
        {"\x81|x \x81`x \"\x95\\\" '\x95\\'", "[\x81|x][\x81`x][\x95\\][\x95\\]"},
        {"\x82\x41 \x82\x9f", "[\x82\x41][\x82\x9f]"},
    };
    expectPrinted(runner, cases, sizeof cases / sizeof cases[0]);
  }
  TextEncodingScope utf8(TextEncoding::Utf8);
  const WordsCase cases[] = {
      {"\xC3\xA9 a\\\xCC\x81 $\xCC\x81(x)", "[\xC3\xA9][a/\xCC\x81][$\xCC\x81(x)]"},
  };
  expectPrinted(runner, cases, sizeof cases / sizeof cases[0]);
}

// A first word that the interpreter would read as a keyword or an
// assignment names a program like any other.
TEST(ProgramWords, TheFirstWordIsAlwaysAProgram) {
  LineRunner runner;
  mkdir(runner.work.file("bin").c_str(), 0755);
  const std::string path = runner.work.file("bin");
  for (const char* name : {"if", "for", "time", "{", "!", "A=b", "#x", "~x", "done"}) {
    const std::string file = path + "/" + name;
    runner.work.write(std::string("bin/") + name, "#!/bin/sh\nprintf '<%s>' \"${0##*/}\" \"$@\"\n");
    chmod(file.c_str(), 0755);
  }
  setenv("PATH", (path + ":/usr/bin:/bin").c_str(), 1);
  const WordsCase cases[] = {
      {"if x", "<if><x>"},       {"for", "<for>"},       {"time x", "<time><x>"},
      {"{ x }", "<{><x><}>"},    {"! x", "<!><x>"},      {"A=b x", "<A=b><x>"},
      {"#x y", "<#x><y>"},       {"~x", "<~x>"},         {"done", "<done>"},
  };
  for (const WordsCase& c : cases) EXPECT_EQ(runner.received(c.arguments), c.printed) << c.arguments;
}

// The line the interpreter gets reads as it was written where nothing
// needs quoting.
TEST(InterpreterLine, StaysReadable) {
  const struct {
    const char* dos;
    const char* host;
  } cases[] = {
      {"prog C:\\dir\\file 'a\\b' \\x", "prog /dir/file 'a\\b' /x"},
      {"cat \"C:\\my file\" *.c ?", "cat '/my file' *.c ?"},
      {"dd if=C:\\dev\\zero count=1 a,b:c@d%e", "dd if=C:/dev/zero count=1 a,b:c@d%e"},
      {"echo a$(x)b one;two \"it's\"", "echo a\\$\\(x\\)b one\\;two 'it'\\''s'"},
      {"if A=b", "\\if A=b"},
      {"A=b", "A\\=b"},
      {"x =y a=b", "x \\=y a=b"},
      {"echo\tx  y\n", "echo x y'\n'"},
      {"  ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::detail::interpreterLine(host::detail::readCommandWords(c.dos)), c.host) << c.dos;
}

}  // namespace
