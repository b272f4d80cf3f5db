#include "editor/keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "base/string.h"

namespace {

// The names of the console's keys, group by group: the names of a group
// take consecutive codes from its first code.
const struct {
  // Parted by blanks. A name's code is `first` plus its place in the list: ALT_BACKSPACE is 0x10E
  // and BACKTAB after it 0x10F. Where the codes have a gap a new group must start, or the names
  // behind the gap get wrong codes.
  const char* names;
  int first;
} NameGroups[] = {
    {"CTRL_A CTRL_B CTRL_C CTRL_D CTRL_E CTRL_F CTRL_G CTRL_H CTRL_I CTRL_J CTRL_K CTRL_L "
     "CTRL_M CTRL_N CTRL_O CTRL_P CTRL_Q CTRL_R CTRL_S CTRL_T CTRL_U CTRL_V CTRL_W CTRL_X "
     "CTRL_Y CTRL_Z",
     0x01},
    {"BACKSPACE", 0x08}, {"TAB", 0x09}, {"ENTER", 0x0D}, {"RETURN", 0x0D},
    {"ESCAPE", 0x1B}, {"SPACE", 0x20}, {"DEL", 0x7F},
    {"ALT_ESC CTRL_SPACE CTRL_AT SHIFT_INS SHIFT_DEL", 0x101},
    {"ALT_BACKSPACE BACKTAB", 0x10E},
    {"ALT_Q ALT_W ALT_E ALT_R ALT_T ALT_Y ALT_U ALT_I ALT_O ALT_P ALT_LEFT_BRACKET "
     "ALT_RIGHT_BRACKET ALT_RETURN",
     0x110},
    {"ALT_A ALT_S ALT_D ALT_F ALT_G ALT_H ALT_J ALT_K ALT_L ALT_SEMICOLON ALT_RIGHT_QUOTE "
     "ALT_LEFT_QUOTE",
     0x11E},
    {"ALT_BACKSLASH", 0x12B},
    {"ALT_Z ALT_X ALT_C ALT_V ALT_B ALT_N ALT_M ALT_COMMA ALT_PERIOD ALT_SLASH", 0x12C},
    {"ALT_PAD_ASTERISK", 0x137}, {"ALT_SPACE", 0x139},
    {"F1 F2 F3 F4 F5 F6 F7 F8 F9 F10", 0x13B},
    {"HOME UP PAGEUP ALT_PAD_MINUS LEFT CENTER RIGHT ALT_PAD_PLUS END DOWN PAGEDOWN INS",
     0x147},
    {"SHIFT_F1 SHIFT_F2 SHIFT_F3 SHIFT_F4 SHIFT_F5 SHIFT_F6 SHIFT_F7 SHIFT_F8 SHIFT_F9 "
     "SHIFT_F10",
     0x154},
    {"CTRL_F1 CTRL_F2 CTRL_F3 CTRL_F4 CTRL_F5 CTRL_F6 CTRL_F7 CTRL_F8 CTRL_F9 CTRL_F10", 0x15E},
    {"ALT_F1 ALT_F2 ALT_F3 ALT_F4 ALT_F5 ALT_F6 ALT_F7 ALT_F8 ALT_F9 ALT_F10", 0x168},
    {"CTRL_PRTSC CTRL_LEFT CTRL_RIGHT CTRL_END CTRL_PAGEDOWN CTRL_HOME", 0x172},
    {"ALT_1 ALT_2 ALT_3 ALT_4 ALT_5 ALT_6 ALT_7 ALT_8 ALT_9 ALT_0 ALT_MINUS ALT_EQUAL "
     "CTRL_PAGEUP",
     0x178},
    {"F11 F12 SHIFT_F11 SHIFT_F12 CTRL_F11 CTRL_F12 ALT_F11 ALT_F12", 0x185},
    {"CTRL_UP CTRL_PAD_MINUS CTRL_CENTER CTRL_PAD_PLUS CTRL_DOWN CTRL_INS CTRL_DEL CTRL_TAB "
     "CTRL_PAD_SLASH CTRL_PAD_ASTERISK ALT_HOME ALT_UP ALT_PAGEUP",
     0x18D},
    {"ALT_LEFT", 0x19B}, {"ALT_RIGHT", 0x19D},
    {"ALT_END ALT_DOWN ALT_PAGEDOWN ALT_INS ALT_DEL ALT_PAD_SLASH ALT_TAB ALT_PAD_ENTER",
     0x19F},
};

std::map<std::string, int> expectedNames() {
  std::map<std::string, int> names;
  for (const auto& group : NameGroups) {
    std::istringstream words(group.names);
    int code = group.first;
    for (std::string name; words >> name;) names[name] = code++;
  }
  return names;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(toLowerAscii(static_cast<unsigned char>(c)));
  return text;
}

TEST(KeyNames, TheTableHoldsEveryNameWithItsCode) {
  std::map<std::string, int> expected = expectedNames();
  // A name written twice in the groups would fold into one map entry and show here as a smaller
  // count.
  ASSERT_EQ(expected.size(), 180u);
  // The map drops order and duplicates. A name entered twice in the table is left to the sorting
  // test, which wants strictly rising neighbours.
  std::map<std::string, int> table;
  for (const KeyName& entry : keyNameTable) table[entry.name] = entry.code;
  EXPECT_EQ(table, expected);
}

// The binary search depends on it, in both orders.
TEST(KeyNames, TheTableIsSortedByBytesAndIgnoringCase) {
  for (int i = 1; i < KeyNameCount; ++i) {
    const char* before = keyNameTable[i - 1].name;
    const char* after = keyNameTable[i].name;
    EXPECT_LT(std::strcmp(before, after), 0) << before << " " << after;
    EXPECT_LT(compareNoCaseText(before, after), 0) << before << " " << after;
  }
}

TEST(KeyNames, EveryNameIsFoundInAnyCase) {
  for (const auto& [name, code] : expectedNames()) {
    EXPECT_EQ(lookupKeyName(name.c_str()), code) << name;
    std::string lower = lowered(name);
    EXPECT_EQ(lookupKeyName(lower.c_str()), code) << lower;
    std::string mixed = lower;
    // Gives spellings such as "Ctrl_a", in neither of the two cases tried above.
    mixed[0] = static_cast<char>(toUpperAscii(mixed[0]));
    EXPECT_EQ(lookupKeyName(mixed.c_str()), code) << mixed;
  }
}

// Numbers are read as decimal text: blanks and a sign may lead, reading stops at the first
// character that is no digit ("12abc" gives 12), and a value too large for an int becomes INT_MAX
// or INT_MIN. Zero gives -1, the same as an unknown name. Names are stricter: one blank before or
// after "UP" makes it unknown.
TEST(KeyNames, NumbersAndNamesThatAreNot) {
  const struct {
    std::string text;
    int code;
  } cases[] = {
      {"up", 0x148}, {"Up", 0x148}, {"UP", 0x148}, {"CTRL_M", 13}, {"enter", 13}, {"Return", 13},
      {"9", 9}, {"328", 328}, {"339", 339}, {"  +339", 339}, {"12abc", 12}, {"511", 511},
      {"512", 512}, {"-1", -1}, {"-5", -5}, {"0", -1}, {"00", -1}, {"-0", -1}, {"", -1},
      {"F13", -1}, {"CTRL_", -1}, {"ALT_F1X", -1}, {" UP", -1}, {"UP ", -1}, {"UPX", -1},
      {"A", -1}, {"\xff\x82", -1}, {"CTRL\x82_A", -1},
      {std::string(1000, 'A'), -1}, {"ALT_" + std::string(996, 'Z'), -1},
      {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN},
      {std::string(1000, '7'), INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(lookupKeyName(c.text.c_str()), c.code) << c.text;
  // Kept out of the table because a std::string cannot be made from a null pointer.
  EXPECT_EQ(lookupKeyName(nullptr), -1);
}

}  // namespace
