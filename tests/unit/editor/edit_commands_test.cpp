// edit-command-line on a screen model: the program it runs is a stand-in
// that looks at the file and writes what the test gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_commands.h"
#include "platform/host.h"
#include "tests/unit/editor/screen_editor.h"
#include "tests/unit/platform/fixtures.h"

namespace {

using namespace keys;
enum : int { AltE = 0x112 };

class EditingEditor : public ScreenEditor {
 public:
  explicit EditingEditor(std::optional<std::string> written) : ScreenEditor(40), rewrite(std::move(written)) {}

  // The file is the last word, in double quotes.
  int runProgram(const String& dosLine) override {
    command = dosLine.text();
    const size_t open = command.rfind(" \"");
    file = host::toHostPath(command.substr(open + 2, command.size() - open - 3).c_str());
    struct stat info {};
    mode = stat(file.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    FILE* f = fopen(file.c_str(), "rb");
    for (int c; f != nullptr && (c = fgetc(f)) != EOF;) given += static_cast<char>(c);
    if (f != nullptr) fclose(f);
    if (!rewrite) {
      remove(file.c_str());
      return 0;
    }
    f = fopen(file.c_str(), "wb");
    fwrite(rewrite->data(), 1, rewrite->size(), f);
    fclose(f);
    return 0;
  }

  std::optional<std::string> rewrite;  // none: the program removes the file
  std::string command, file, given;
  int mode = -1;
};

class EditCommandLine : public ::testing::Test {
 protected:
  EditCommandLine() : saved({"VISUAL", "EDITOR", "TEMP", "TMP"}) {
    setenv("TEMP", temp.path().c_str(), 1);
    unsetenv("TMP");
    unsetenv("VISUAL");
    unsetenv("EDITOR");
  }
  std::string edit(EditingEditor& editor, const std::string& typed) {
    editor.type(typed);
    editor.add(AltE);
    editor.run();
    return editor.last.logical;
  }
  TempDir temp;
  SavedVariables saved;
};

// What the file holds becomes the line: several lines joined as
// continuation lines are, a "^" at a line's end dropped, empty ones left out.
TEST_F(EditCommandLine, TheFileBecomesTheLine) {
  struct Case {
    const char* written;
    const char* line;
  };
  const Case cases[] = {
      {"print edited\n", "print edited"},
      {"print a ^\n  b  \n\nc\n\n", "print a b c"},
      {"no line end", "no line end"},
      {"", ""},
      {"tab\tinside\r\n", "tab\tinside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EditingEditor editor{std::string(c.written)};
    EXPECT_EQ(edit(editor, "print typed"), c.line);
    EXPECT_EQ(editor.given, "print typed\n");
    EXPECT_EQ(editor.mode, 0600);
    EXPECT_EQ(access(editor.file.c_str(), F_OK), -1) << "the file is removed";
    EXPECT_EQ(editor.file.compare(0, temp.path().size(), temp.path()), 0) << editor.file;
  }
}

TEST_F(EditCommandLine, VisualThenEditorThenTheHostsOwn) {
  EditingEditor plain{std::string("x\n")};
  edit(plain, "a");
  EXPECT_EQ(plain.command.compare(0, std::strlen(host::defaultEditor()) + 2,
                                  std::string(host::defaultEditor()) + " \""), 0) << plain.command;
  setenv("EDITOR", "ed -s", 1);
  EditingEditor editor{std::string("x\n")};
  edit(editor, "a");
  EXPECT_EQ(editor.command.compare(0, 7, "ed -s \""), 0) << editor.command;
  setenv("VISUAL", "vis", 1);
  EditingEditor visual{std::string("x\n")};
  edit(visual, "a");
  EXPECT_EQ(visual.command.compare(0, 5, "vis \""), 0) << visual.command;
}

// A program that leaves no file to read leaves the line as it was.
TEST_F(EditCommandLine, AFileGoneKeepsTheLine) {
  EditingEditor editor{std::nullopt};
  EXPECT_EQ(edit(editor, "print kept"), "print kept");
  EXPECT_TRUE(editor.faults.empty());
}

}  // namespace
