// The line editor fed the input as a console key stream (a 0 byte and a
// scan code for an extended key, a lead byte and the byte after it for a
// double-byte character), line after line, in a window whose width the
// first byte picks, with suggestions, colours and prefix recall on in half
// the runs. After every key the screen model must show what the buffer
// holds, with the cursor and the window on character boundaries.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_fault.h"

#include "shell/name_tables.h"
#include "editor/history.h"
#include "tests/unit/editor/completing_editor.h"

namespace {

std::vector<int> keyStream(const uint8_t* data, size_t size) {
  std::vector<int> keys;
  for (size_t i = 0; i < size; ++i) {
    int c = data[i];
    if (c == 0 && i + 1 < size) {
      keys.push_back(0x100 + data[++i]);
    } else if (isLeadByte(c) && i + 1 < size) {
      keys.push_back(c * 256 + data[++i]);
    } else if (c != 0) {
      keys.push_back(c);
    }
  }
  return keys;
}

// Keys that do nothing by default run the commands no key has, and half
// the runs (picked by the first byte) show suggestions and colours.
void bindTheRest() {
  static bool bound = false;
  if (bound) return;
  bound = true;
  const std::pair<const char*, const char*> bindings[] = {
      {"CTRL_G", "undo"}, {"CTRL_R", "history-search-backward"}, {"CTRL_S", "history-search-forward"},
      {"CTRL_Q", "menu-complete"}, {"CTRL_X", "accept-suggestion"}};
  for (const auto& binding : bindings) bindKey(binding.first, binding.second);
}

CommandKind kindByFirstLetter(const String& word) {
  return static_cast<CommandKind>(static_cast<unsigned char>(word[0]) % 6);
}

const char* const featureOptions[] = {"suggest", "colorcmd", "prefixrecall"};

class FeatureOptions {
 public:
  explicit FeatureOptions(bool on) {
    for (const char* name : featureOptions)
      if (on) putText(optionTable, String(name), String(""));
  }
  ~FeatureOptions() {
    for (const char* name : featureOptions) optionTable.put(String(name), nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  yankBuffer.release();
  bindTheRest();
  FeatureOptions options((data[0] / 40) % 2 == 1);
  FuzzEditor editor(2 + data[0] % 40);
  editor.commandKindOf = kindByFirstLetter;
  editor.files = {"abase\\", "a b", "bx", "b\x01y", "\x82\xa0z", "\"q", "~x y\\",
                  std::string(30, 'x')};
  editor.commands = {"abc", "a b c", "xx"};
  editor.recall().history().appendCopy(String("first line"));
  editor.recall().history().appendCopy(String("a \x82\xa0\x82\xa1 \"q x\""));
  editor.add(keyStream(data + 1, size - 1));
  // Every accepted line goes to the history, so recall meets earlier lines.
  for (int lines = 0; lines < 1000; ++lines) {
    String line;
    if (editor.run(line) < 0) break;
  }
  yankBuffer.release();
  return 0;
}
