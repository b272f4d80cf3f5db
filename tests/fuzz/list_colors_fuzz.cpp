// ListPalette::load over LS_COLORS as the input gives it, then the colour of
// a few kinds of entries.
#include "commands/list.h"
#include "platform/host.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Counts what the loader reports.
class CountingWriter : public Writer {
 public:
  Writer& write(const char* s) override {
    if (s != nullptr) ++writes;
    return *this;
  }
  Writer& put(char) override { return *this; }
  int writes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputEncoding encoding(size);
  String assignment("LS_COLORS=");
  assignment.append(inputText(data, size));
  host::putEnv(assignment.text());
  CountingWriter err;
  ListPalette palette;
  int result = palette.load(err);
  FUZZ_CHECK(result == 0 || result == 1);
  FUZZ_CHECK((result == 1) == (err.writes > 0));
  FileStatus item;
  for (const char* name : {"a.txt", "archive.tar.gz", ".hidden", "noext", "x.\x82\xa0", "A.TXT"}) {
    item.name = name;
    for (uint32_t attributes : {0u, uint32_t(host::AttrDirectory), uint32_t(host::AttrHidden),
                                uint32_t(host::AttrReadOnly)}) {
      item.attributes = attributes;
      palette.colorFor(item, false);
      palette.colorFor(item, true);
    }
  }
  return 0;
}
