// expandVariables over a fixed shell: two arguments, a few options and the
// process environment as the fuzzer was started with it.
#include "shell/name_tables.h"
#include "shell/expand/words.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// A shell with three positional arguments and no input.
class FixedShell : public Shell {
 public:
  int readLine(String&) override { return -1; }
  int atEnd() override { return 1; }
  int argc() override { return 3; }
  const String* argv(int i) override { return i >= 0 && i < 3 ? &arguments[i] : nullptr; }
  const char* className() override { return "FixedShell"; }

 private:
  String arguments[3] = {String("script"), String("first arg"), String("C:\\dir\\file.txt")};
};

Shell& fixedShell() {
  static FixedShell* shell = [] {
    setOption("editor", "vi");
    setOption("zyxtype", "ZYXSH");
    setOption("path", "a;b;;c");
    return new FixedShell;
  }();
  return *shell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String text = inputText(data, size);
  expandVariables(fixedShell(), text);
  return 0;
}
