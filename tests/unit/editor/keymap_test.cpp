#include "editor/keymap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/keys.h"

namespace {

// The map is global: every test puts back what it changed.
class KeyMapTest : public ::testing::Test {
 protected:
  // The map is initialised before it is copied; otherwise the first test to run could save empty
  // slots and put those back.
  void SetUp() override {
    initKeyMap();
    std::copy(keyMap, keyMap + KeyMapSize, saved);
  }
  void TearDown() override { std::copy(saved, saved + KeyMapSize, keyMap); }
  EditCommand saved[KeyMapSize];
};

// The table hands out untyped pointers, hence the cast. An unknown name gives null, so two unknown
// names compare equal: check for null before relying on a comparison.
EditCommand named(const char* name) {
  auto* function = static_cast<EditFunction*>(commandNames.get(name));
  return function ? function->command : nullptr;
}

TEST_F(KeyMapTest, EveryNameOfTheCommandTableIsThere) {
  const char* const names[] = {
      "insert-self", "quote", "backward-char", "backward", "forward-char", "forward",
      "beginning-of-line", "head", "end-of-line", "tail", "backward-word", "forward-word",
      "delete-char", "erase", "backward-delete-char", "back_and_erase", "erase-or-list",
      "erase_or_list", "erase_list_or_bye", "kill-line", "erase_line", "unix-word-rubout",
      "kill-whole-line", "cancel", "erase_all", "unix-line-discard", "paste", "yank",
      "swap-char", "clear-screen", "clear", "accept-line", "enter", "abort", "bye", "none",
      "previous-history", "previous", "next-history", "next", "vzlike-previous-history",
      "vz_previous", "vzlike-next-history", "vz_next", "complete-or-list", "complete_or_list",
      "complete-next", "complete-previous", "possible-completions", "menu-complete",
      "history-search-backward", "history-search-forward", "accept-suggestion", "undo",
      "reverse-search-history", "forward-search-history", "yank-last-arg", "kill-word",
      "upcase-word", "downcase-word", "capitalize-word", "edit-command-line"};
  ASSERT_EQ(sizeof names / sizeof *names, static_cast<size_t>(CommandNameCount));
  int stored = 0;
  for (DictionaryIterator it(commandNames); it.more(); it.next()) ++stored;
  EXPECT_EQ(stored, CommandNameCount);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto* function = static_cast<EditFunction*>(commandNames.get(name));
    ASSERT_NE(function, nullptr);
    EXPECT_STREQ(function->name.text(), name);
  }
  // Twins name one command.
  EXPECT_EQ(named("paste"), named("yank"));
  EXPECT_EQ(named("cancel"), named("unix-line-discard"));
  EXPECT_EQ(named("vz_next"), named("vzlike-next-history"));
  EXPECT_NE(named("kill-line"), named("kill-whole-line"));
  EXPECT_EQ(commandNames.get("Bye"), nullptr);
  EXPECT_EQ(commandNames.get("killToBeginning"), nullptr);
}

// Commands the defaults leave to bindkey: the keys keep what they did.
TEST_F(KeyMapTest, TheCommandsBeyondTheDefaultsAreBoundToNoKey) {
  for (const char* name :
       {"menu-complete", "history-search-backward", "history-search-forward", "accept-suggestion", "undo"}) {
    SCOPED_TRACE(name);
    // Without this check a misspelt name would pass: its null command is in no slot either, and
    // the count would be 0.
    ASSERT_NE(named(name), nullptr);
    EXPECT_EQ(std::count(keyMap, keyMap + KeyMapSize, named(name)), 0);
  }
}

TEST_F(KeyMapTest, DefaultBindings) {
  struct Case {
    int key;
    EditCommand command;
  };
  const Case cases[] = {
      {0x01, edit::beginningOfLine}, {0x02, edit::backwardChar}, {0x03, edit::abort},
      {0x04, edit::eraseListOrBye}, {0x05, edit::endOfLine}, {0x06, edit::forwardChar},
      {0x07, edit::none}, {0x08, edit::backwardDeleteChar}, {0x09, edit::completeOrList},
      {0x0A, edit::none}, {0x0B, edit::killLine}, {0x0C, edit::clearScreen},
      {0x0D, edit::acceptLine}, {0x0E, edit::nextHistory}, {0x0F, edit::completeNext},
      {0x10, edit::previousHistory}, {0x11, edit::none}, {0x12, edit::reverseSearchHistory},
      {0x13, edit::forwardSearchHistory},
      {0x14, edit::swapChar}, {0x15, edit::killToBeginning}, {0x16, edit::quote},
      {0x17, edit::unixWordRubout}, {0x18, edit::none}, {0x19, edit::yank}, {0x1A, edit::bye},
      {0x1B, edit::killWholeLine}, {0x1F, edit::none}, {0x20, edit::insertSelf},
      {0x7E, edit::insertSelf}, {0x7F, edit::deleteChar}, {0x80, edit::insertSelf},
      {0xFF, edit::insertSelf}, {0x00, edit::none}, {0x100, edit::none},
      {0x112, edit::editCommandLine}, {0x113, edit::none}, {0x116, edit::upcaseWord},
      {0x120, edit::killWord}, {0x121, edit::forwardWord}, {0x126, edit::downcaseWord},
      {0x12E, edit::capitalizeWord}, {0x130, edit::backwardWord}, {0x134, edit::yankLastArg},
      {0x133, edit::none}, {0x13B, edit::none},
      {0x147, edit::beginningOfLine}, {0x148, edit::previousHistory},
      {0x14B, edit::backwardChar}, {0x14D, edit::forwardChar}, {0x14F, edit::endOfLine},
      {0x150, edit::nextHistory}, {0x153, edit::deleteChar}, {0x173, edit::backwardWord},
      {0x174, edit::forwardWord}, {0x194, edit::completeNext}, {0x1FF, edit::none},
      {0x200, edit::insertSelf}, {0x82A0, edit::insertSelf}, {0xFFFF, edit::insertSelf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(commandFor(c.key), c.command);
  }
  // Nothing is left unset.
  for (int key = 0; key < KeyMapSize; ++key) EXPECT_NE(keyMap[key], nullptr) << key;
}

// The command is checked before the key: with both wrong, as in "F13" and "Bye", the result is -1
// for the command and not -3 for the key. Key names ignore letter case, command names do not.
TEST_F(KeyMapTest, BindingChecksTheKeyAndTheCommandName) {
  struct Case {
    const char* key;
    const char* command;
    int result;
    int boundKey;  // -1: nothing may change
  };
  // A key may also be a decimal code: "24" is the same slot as "ctrl_x", and "339" is 0x153. Zero,
  // negative numbers and 512 upwards are refused, so a double-byte code such as 33088 cannot be
  // bound.
  for (const Case& c : {Case{"ctrl_x", "kill-line", 0, 24}, Case{"Ctrl_X", "yank", 0, 24},
                        Case{"UP", "none", 0, 0x148}, Case{"f1", "bye", 0, 0x13B},
                        Case{"F13", "bye", -3, -1}, Case{"F1", "Bye", -1, -1},
                        Case{"F13", "Bye", -1, -1}, Case{"CTRL_", "bye", -3, -1},
                        Case{"24", "kill-line", 0, 24}, Case{"511", "bye", 0, 511},
                        Case{"339", "none", 0, 0x153}, Case{"9", "possible-completions", 0, 9},
                        Case{"512", "bye", -3, -1}, Case{"33088", "bye", -3, -1},
                        Case{"-5", "bye", -3, -1}, Case{"-1", "bye", -3, -1},
                        Case{"0", "bye", -3, -1}, Case{"nosuchkey", "bye", -3, -1},
                        Case{"", "bye", -3, -1}, Case{"24", "Bye", -1, -1},
                        Case{"24", "killToBeginning", -1, -1}, Case{"512", "nonsense", -1, -1},
                        Case{"24", "", -1, -1}}) {
    SCOPED_TRACE(std::string(c.key) + " " + c.command);
    // The copy is taken anew for each case because bindings from earlier cases stay in the map.
    EditCommand before[KeyMapSize];
    std::copy(keyMap, keyMap + KeyMapSize, before);
    EXPECT_EQ(bindKey(c.key, c.command), c.result);
    // The whole map is compared, so a binding that lands in a wrong slot is noticed. With boundKey
    // at -1 no index matches, and every slot must be unchanged.
    for (int key = 0; key < KeyMapSize; ++key) {
      if (key == c.boundKey) {
        EXPECT_EQ(keyMap[key], named(c.command));
      } else {
        EXPECT_EQ(keyMap[key], before[key]) << key;
      }
    }
  }
}

// Every slot holds bye, so insertSelf for the two large codes cannot have come from the map. Code
// 511 is still looked up there.
TEST_F(KeyMapTest, DoubleByteKeysAlwaysInsert) {
  for (int key = 0; key < KeyMapSize; ++key) keyMap[key] = edit::bye;
  EXPECT_EQ(commandFor(0x200), edit::insertSelf);
  EXPECT_EQ(commandFor(0x82A0), edit::insertSelf);
  EXPECT_EQ(commandFor(511), edit::bye);
}

// Code 24 has the command none by default, so a second call that filled the map again would show
// here. This matters because KeyScope calls initKeyMap each time it binds a key.
TEST_F(KeyMapTest, InitialisingAgainKeepsBindings) {
  ASSERT_EQ(bindKey("24", "kill-line"), 0);
  initKeyMap();
  EXPECT_EQ(commandFor(24), edit::killLine);
}

// The valid codes run from 0 to KeyMapSize - 1. Unlike bindKey, which reports a bad key with -3,
// bindTo returns -1.
TEST_F(KeyMapTest, BindToRefusesCodesOutsideTheMap) {
  EditFunction function("x", edit::bye);
  EXPECT_EQ(function.bindTo(-1), -1);
  EXPECT_EQ(function.bindTo(KeyMapSize), -1);
  EXPECT_EQ(function.bindTo(KeyMapSize - 1), 0);
  EXPECT_EQ(keyMap[KeyMapSize - 1], edit::bye);
}

// A character key types itself: a printable byte while it is bound to
// insert-self, and every double-byte code; a paste is text but no key. A
// Tab that nobody typed is text whatever it is bound to.
TEST_F(KeyMapTest, CharacterKeysAndTheUntypedTab) {
  const struct {
    int key;
    bool character;
  } cases[] = {
      {'a', true}, {' ', true}, {0xE9, true}, {0x82A0, true}, {0x1F, false},
      {0x7F, false}, {0x148, false}, {PastedKeyCode, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isCharacterKey(c.key), c.character) << c.key;
  keyMap['a'] = edit::bye;
  EXPECT_FALSE(isCharacterKey('a'));
  EXPECT_EQ(commandFor('\t'), edit::completeOrList);
  EXPECT_EQ(commandFor('\t', false), edit::insertSelf);
  keyMap['\t'] = edit::bye;
  EXPECT_EQ(commandFor('\t', false), edit::insertSelf);
  EXPECT_EQ(commandFor('x', false), edit::insertSelf);
}

}  // namespace
