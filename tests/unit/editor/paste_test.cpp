// Pastes the terminal marked: text at the cursor, never keys; the lines
// after the first held and run one per line after one Enter; Ctrl-C and
// Esc drop them. The screen stays in step throughout, the notice of the
// held lines included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/history.h"
#include "tests/common/text_encoding.h"
#include "tests/unit/editor/editor_scopes.h"
#include "tests/unit/editor/screen_editor.h"

namespace {

using namespace keys;

// F4 undoes in these tests; no key does by default.
const int Undo = 0x13E;

// F1 notes the window as it stands, without a change to the line.
EditResult snapshotKey(int, LineEditor& editor) {
  static_cast<ScreenEditor&>(editor).snapshot();
  return EditContinue;
}

std::string str(const String& s) { return std::string(s.text(), s.length()); }

// One line: the result of editLine and the line it gave.
struct Edited {
  int result;
  std::string line;
};

Edited editOnce(ScreenEditor& e) {
  String line;
  const int result = e.run(line);
  return {result, str(line)};
}

// A paste of one line lands where the cursor stands and waits for Enter;
// what its bytes would be bound to does not run (Tab completes nothing,
// Ctrl-A moves nothing: the decoder has dropped those, a Tab stays).
TEST(Paste, OneLineLandsAtTheCursorAsText) {
  struct Case {
    const char* name;
    std::string typed, pasted;
    std::vector<int> before;
    std::string line;
    int pos;
  };
  const Case cases[] = {
      {"at the end, the Tab in two columns", "print ", "a\tb", {}, "print a\tb", 10},
      {"in the middle", "ab", "xyz", {Left}, "axyzb", 4},
      {"a last line end is dropped", "", "ls -l\n", {}, "ls -l", 5},
      {"an empty paste changes nothing", "ab", "", {}, "ab", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenEditor e(40);
    e.type(c.typed);
    e.add(c.before);
    e.addPaste(c.pasted);
    e.run();
    EXPECT_EQ(e.last.logical, c.line);
    EXPECT_EQ(e.last.pos, c.pos);
    EXPECT_EQ(e.heldLineCount(), 0);
    EXPECT_TRUE(e.faults.empty());
  }
}

// The paste is one change: one undo takes all of it, not a character.
TEST(Paste, IsOneChangeForUndo) {
  KeyScope undo(Undo, edit::undo);
  ScreenEditor e(40);
  e.type("ab");
  e.addPaste("long pasted text");
  e.add(Undo);
  e.run();
  EXPECT_EQ(e.last.logical, "ab");
  EXPECT_EQ(e.last.pos, 2);
}

// Several lines: the first is on the line, the rest are held and shown as
// waiting; one Enter runs the line and each held one in turn.
TEST(Paste, SeveralLinesRunOneAfterTheOtherAfterOneEnter) {
  KeyScope look(F1, snapshotKey);
  ScreenEditor e(40);
  e.addPaste("print one\nprint two\nprint three\n");
  e.add({F1, Enter});
  Edited first = editOnce(e);
  EXPECT_EQ(e.last.window, "print one (2 more lines)");
  EXPECT_EQ(first.line, "print one");
  Edited second = editOnce(e);
  EXPECT_EQ(second.line, "print two");
  EXPECT_TRUE(e.lineWasHeld());
  EXPECT_EQ(e.heldLineCount(), 1);
  Edited third = editOnce(e);
  EXPECT_EQ(third.line, "print three");
  EXPECT_EQ(e.heldLineCount(), 0);
  // Then the keys are read again: there are none, so the input ends.
  EXPECT_EQ(editOnce(e).result, -1);
  EXPECT_FALSE(e.lineWasHeld());
  EXPECT_TRUE(e.faults.empty());
}

// Until Enter the held lines wait: keys edit the first line, a second
// paste goes in at the cursor and its lines come before the ones held.
TEST(Paste, HeldLinesWaitForEnterAndAPasteAfterThemGoesFirst) {
  ScreenEditor e(60);
  e.addPaste("a1\na2\n");
  e.type("x");
  e.addPaste("b1\nb2");
  e.add(Enter);
  EXPECT_EQ(editOnce(e).line, "a1xb1");
  EXPECT_EQ(editOnce(e).line, "b2");
  EXPECT_EQ(editOnce(e).line, "a2");
  EXPECT_EQ(editOnce(e).result, -1);
}

// Ctrl-C (abort) and Esc (kill-whole-line) drop what is held; the end of
// the input does too.
TEST(Paste, CtrlCEscAndTheEndDropTheHeldLines) {
  for (int key : {CtrlC, Escape}) {
    SCOPED_TRACE(key);
    ScreenEditor e(40);
    e.addPaste("one\ntwo\nthree");
    e.add(key);
    e.type("typed");
    e.add(Enter);
    Edited edited = editOnce(e);
    if (key == CtrlC) {
      // The shell gets an empty line; the keys after Ctrl-C make the next.
      EXPECT_EQ(edited.line, "");
      edited = editOnce(e);
    }
    EXPECT_EQ(edited.line, "typed");
    EXPECT_EQ(e.heldLineCount(), 0);
    EXPECT_EQ(editOnce(e).result, -1);
  }
  ScreenEditor e(40);
  e.addPaste("one\ntwo");
  EXPECT_EQ(editOnce(e).result, -1);
  EXPECT_EQ(e.heldLineCount(), 0);
}

// A held line that comes back to be corrected waits for keys, with the
// rest still held, and Enter goes on with them.
TEST(Paste, APausedRunWaitsForTheNextEnter) {
  ScreenEditor e(40);
  e.addPaste("one\ntwo!\nthree\n");
  e.add(Enter);
  EXPECT_EQ(editOnce(e).line, "one");
  EXPECT_EQ(editOnce(e).line, "two!");
  e.pauseHeldLines();
  e.add({Backspace, Enter});
  String corrected("two!");
  EXPECT_GT(e.run(corrected), 0);
  EXPECT_EQ(str(corrected), "two");
  EXPECT_EQ(editOnce(e).line, "three");
}

// In a narrow window the notice shows as far as there is room, and a line
// wider than the window hides it; the screen stays in step meanwhile.
TEST(Paste, TheNoticeTakesWhatRoomTheWindowHas) {
  struct Case {
    int width;
    std::string first;
    std::string window;
  };
  const Case cases[] = {
      {12, "ab", "ab (1 more l"},
      {12, "abcdefghijk", "abcdefghijk"},
      {12, "abcdefghijklmnop", "efghijklmnop"},
  };
  KeyScope look(F1, snapshotKey);
  for (const Case& c : cases) {
    ScreenEditor e(c.width);
    e.addPaste(c.first + "\nsecond");
    e.add(F1);
    e.run();
    EXPECT_EQ(e.last.window, c.window) << c.first;
    EXPECT_TRUE(e.faults.empty()) << c.first;
  }
}

// UTF-8 and Shift-JIS text in a paste goes in as the characters it holds:
// a key after it steps over or deletes a whole character.
TEST(Paste, DoubleByteAndUtf8TextGoesInWhole) {
  struct Case {
    TextEncoding encoding;
    std::string pasted;
    int key;
    std::string line;
    int pos;
  };
  const Case cases[] = {
      {TextEncoding::Utf8, "caf\xc3\xa9 \xe6\x97\xa5", Backspace, "caf\xc3\xa9 ", 6},
      {TextEncoding::ShiftJis, "a\x95\x5c", Left, "a\x95\x5c", 1},
  };
  for (const Case& c : cases) {
    TextEncodingScope encoding(c.encoding);
    ScreenEditor e(40);
    e.addPaste(c.pasted);
    e.add(c.key);
    e.run();
    EXPECT_EQ(e.last.logical, c.line);
    EXPECT_EQ(e.last.pos, c.pos);
    EXPECT_TRUE(e.faults.empty());
  }
}

// A paste ends an incremental search as a key bound to something else
// does, and lands in the line: no byte of it becomes search text.
TEST(Paste, EndsAnIncrementalSearchAndLandsInTheLine) {
  ScreenEditor e(40);
  // The search shows its own text where the line was.
  e.checking = false;
  e.add(0x12);  // Ctrl-R
  e.addPaste("pasted");
  e.add(Enter);
  EXPECT_EQ(editOnce(e).line, "pasted");
}

}  // namespace
