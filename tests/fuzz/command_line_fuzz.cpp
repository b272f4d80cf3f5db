// readCommandWords and interpreterLine: whatever a DOS command line holds,
// the line written for /bin/sh reads back, as the interpreter reads words
// byte by byte, into exactly the words the program must receive, and
// nothing in it is syntax of the interpreter but the unquoted wildcards.
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/command_line.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using host::detail::CommandWord;
using host::detail::WordPart;

// A word as the program receives it, and which of its bytes the
// interpreter matches against file names ('w') or takes as text ('.').
struct ReadWord {
  std::string text;
  std::string wildcards;
  bool bare = true;  // no byte was quoted or escaped
};

const char* const ReservedWords[] = {"case", "coproc", "do", "done", "elif", "else",
                                     "esac", "fi", "for", "function", "if", "in",
                                     "select", "then", "time", "until", "while"};

bool isReserved(const std::string& word) {
  for (const char* reserved : ReservedWords)
    if (word == reserved) return true;
  return false;
}

// A byte the interpreter would act on where it stands, outside quotes.
bool actsBare(unsigned char c, bool firstWord) {
  if (c < 0x20 || c == 0x7F) return true;
  if (std::strchr("|&;<>()$`\\\"'[]{}!#~", c) != nullptr) return true;
  return firstWord && c == '=';
}

// The words of `line` as the interpreter reads them; false when a byte of
// it would be syntax or the quoting does not close.
bool readAsInterpreter(const std::string& line, std::vector<ReadWord>& words) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    ReadWord word;
    const bool first = words.empty();
    while (i < line.size() && line[i] != ' ') {
      const auto c = static_cast<unsigned char>(line[i]);
      if (c == '\'') {
        const size_t close = line.find('\'', i + 1);
        if (close == std::string::npos) return false;
        word.text.append(line, i + 1, close - i - 1);
        word.wildcards.append(close - i - 1, '.');
        word.bare = false;
        i = close + 1;
      } else if (c == '\\') {
        if (i + 1 >= line.size() || line[i + 1] == '\n') return false;
        word.text += line[i + 1];
        word.wildcards += '.';
        word.bare = false;
        i += 2;
      } else if (c == '*' || c == '?') {
        word.text += line[i++];
        word.wildcards += 'w';
      } else if (actsBare(c, first)) {
        return false;
      } else {
        word.text += line[i++];
        word.wildcards += '.';
      }
    }
    if (first && word.bare && isReserved(word.text)) return false;
    words.push_back(word);
  }
  return true;
}

ReadWord expectedWord(const CommandWord& word) {
  ReadWord out;
  for (const WordPart& part : word.parts) {
    out.text += part.text;
    out.wildcards.append(part.text.size(), part.kind == WordPart::Wildcard ? 'w' : '.');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  const String line = inputText(data, size);
  const std::vector<CommandWord> words = host::detail::readCommandWords(line.text());
  std::vector<ReadWord> read;
  FUZZ_CHECK(readAsInterpreter(host::detail::interpreterLine(words), read));
  FUZZ_CHECK(read.size() == words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    const ReadWord expected = expectedWord(words[i]);
    FUZZ_CHECK(read[i].text == expected.text);
    FUZZ_CHECK(read[i].wildcards == expected.wildcards);
  }
  return 0;
}
