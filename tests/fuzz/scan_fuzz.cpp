// The walk over a command line: it steps whole characters to the end, a
// backquoted command is skipped within the text, and the splitters built on
// it cut where an operator stands.
#include "base/scan.h"
#include "base/string.h"
#include "tests/common/scan_reference.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void walk(const String& text, bool backquotes) {
  const char* start = text.text();
  const char* end = start + text.length();
  Scanner scan(start, backquotes);
  while (!scan.atEnd()) {
    const char* before = scan.position();
    FUZZ_CHECK(scan.size() >= 1 && before + scan.size() <= end);
    if (scan.syntax() != 0) FUZZ_CHECK(scan.size() == 1 && scan.quotes().outside());
    if (scan.opensCommand()) {
      FUZZ_CHECK(backquotes && *before == '`');
      scan.skipCommand();
    } else {
      scan.next();
    }
    FUZZ_CHECK(scan.position() > before && scan.position() <= end);
  }
  FUZZ_CHECK(scan.position() == end);
}

void split(const String& text) {
  String head, rest;
  int found = text.splitAt("|;", head, rest);
  if (found != 0) {
    FUZZ_CHECK(head.length() + 1 + rest.length() == text.length());
    FUZZ_CHECK(text[head.length()] == found);
  } else {
    FUZZ_CHECK(head == text && rest.empty());
  }
  String word;
  text.splitWord(word, rest, true);
  FUZZ_CHECK(word.length() + rest.length() <= text.length());
}

// seek stops where single steps stop, from the start and after each stop.
void seekAll(const String& text, bool backquotes) {
  for (const char* set : {" \t\n\v\f\r&", "&|", "|", "<>12`"}) {
    FUZZ_CHECK(seekMatchesStepping(text.text(), backquotes, set));
    Scanner scan(text.text(), backquotes);
    const SeekSet seekSet(set);
    while (scan.seek(seekSet)) {
      if (scan.opensCommand())
        scan.skipCommand();
      else
        scan.next();
      FUZZ_CHECK(seekMatchesStepping(scan.position(), backquotes, set) || scan.quotes().insideQuotes() ||
                 scan.quotes().insideCommand());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  walk(text, false);
  walk(text, true);
  seekAll(text, false);
  seekAll(text, true);
  split(text);
  return 0;
}
