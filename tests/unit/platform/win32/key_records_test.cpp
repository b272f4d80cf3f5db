// Console key events into DOS key codes.
#include "platform/win32/key_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_stream.h"
#include "tests/common/text_encoding.h"

namespace {

using host::detail::KeyRecordDecoder;

// Builds the record of one key press, zeroed first so that unset fields have known values. Virtual
// key 0 with scan code 0 stands for a character that comes without a key, which the decoder treats
// as text or as part of a terminal sequence.
KEY_EVENT_RECORD keyDown(WORD virtualKey, WORD scan, wchar_t character, DWORD state = 0) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = TRUE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = scan;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return key;
}

// Each call has a fresh decoder, so half a character or an unfinished escape sequence cannot leak
// from one record into the next. Tests that need this state between records keep a decoder of
// their own.
std::vector<int> decode(const KEY_EVENT_RECORD& key) {
  KeyRecordDecoder decoder;
  std::vector<int> codes;
  decoder.decode(key, codes);
  return codes;
}

const DWORD Shift = SHIFT_PRESSED, Ctrl = LEFT_CTRL_PRESSED, Alt = LEFT_ALT_PRESSED;

struct KeyCase {
  const char* name;
  KEY_EVENT_RECORD key;
  // Plain characters are their byte values, and keys without a character lie from 0x100 up. The
  // low byte is often the scan code, as for Up (0x48 gives 0x148), but not with every modifier:
  // Alt-F4 has scan code 0x3E and gives 0x16B. An empty list means that the record gives no key.
  std::vector<int> codes;
};

// The records as the console delivers them (the scan codes are those of
// the BIOS) and the codes the DOS console gives for those keys.
const KeyCase Keys[] = {
    {"a letter", keyDown('A', 0x1E, L'a'), {'a'}},
    {"a capital", keyDown('A', 0x1E, L'A', Shift), {'A'}},
    {"Enter", keyDown(VK_RETURN, 0x1C, L'\r'), {0x0D}},
    {"Ctrl-Enter", keyDown(VK_RETURN, 0x1C, L'\n', Ctrl), {0x0A}},
    {"Alt-Enter", keyDown(VK_RETURN, 0x1C, L'\r', Alt), {0x11C}},
    {"keypad Enter with Alt", keyDown(VK_RETURN, 0x1C, L'\r', Alt | ENHANCED_KEY), {0x1A6}},
    {"Backspace", keyDown(VK_BACK, 0x0E, 8), {0x08}},
    {"Ctrl-Backspace", keyDown(VK_BACK, 0x0E, 0x7F, Ctrl), {0x7F}},
    {"Alt-Backspace", keyDown(VK_BACK, 0x0E, 8, Alt), {0x10E}},
    {"Tab", keyDown(VK_TAB, 0x0F, L'\t'), {0x09}},
    {"Shift-Tab", keyDown(VK_TAB, 0x0F, L'\t', Shift), {0x10F}},
    {"Ctrl-Tab", keyDown(VK_TAB, 0x0F, 0, Ctrl), {0x194}},
    {"Esc", keyDown(VK_ESCAPE, 0x01, 0x1B), {0x1B}},
    {"Alt-Esc", keyDown(VK_ESCAPE, 0x01, 0x1B, Alt), {0x101}},
    {"Ctrl-A", keyDown('A', 0x1E, 1, Ctrl), {0x01}},
    {"Ctrl-C is a key", keyDown('C', 0x2E, 3, Ctrl), {0x03}},
    {"Ctrl-A without its control character", keyDown('A', 0x1E, 0, Ctrl), {0x01}},
    {"Ctrl-2 is Ctrl-@", keyDown('2', 0x03, 0, Ctrl), {0x103}},
    {"Ctrl-Space", keyDown(VK_SPACE, 0x39, L' ', Ctrl), {0x102}},
    {"Ctrl-6", keyDown('6', 0x07, 0x1E, Ctrl | Shift), {0x1E}},
    {"Alt-X", keyDown('X', 0x2D, L'x', Alt), {0x12D}},
    {"Alt-1", keyDown('1', 0x02, L'1', Alt), {0x178}},
    {"Alt-F4", keyDown(VK_F4, 0x3E, 0, Alt), {0x16B}},
    {"Up", keyDown(VK_UP, 0x48, 0, ENHANCED_KEY), {0x148}},
    {"Ctrl-Left", keyDown(VK_LEFT, 0x4B, 0, Ctrl | ENHANCED_KEY), {0x173}},
    {"Alt-Right", keyDown(VK_RIGHT, 0x4D, 0, Alt | ENHANCED_KEY), {0x19D}},
    {"Shift-Up is Up", keyDown(VK_UP, 0x48, 0, Shift | ENHANCED_KEY), {0x148}},
    {"Home", keyDown(VK_HOME, 0x47, 0), {0x147}},
    {"Ctrl-End", keyDown(VK_END, 0x4F, 0, Ctrl), {0x175}},
    {"Page Down", keyDown(VK_NEXT, 0x51, 0), {0x151}},
    {"Shift-Insert", keyDown(VK_INSERT, 0x52, 0, Shift), {0x104}},
    {"Delete", keyDown(VK_DELETE, 0x53, 0, ENHANCED_KEY), {0x153}},
    {"Ctrl-Delete", keyDown(VK_DELETE, 0x53, 0, Ctrl), {0x193}},
    {"the keypad's 5 without Num Lock", keyDown(VK_CLEAR, 0x4C, 0), {0x14C}},
    {"F1", keyDown(VK_F1, 0x3B, 0), {0x13B}},
    {"Shift-F5", keyDown(VK_F5, 0x3F, 0, Shift), {0x158}},
    {"Ctrl-F10", keyDown(VK_F10, 0x44, 0, Ctrl), {0x167}},
    {"F11", keyDown(VK_F11, 0x57, 0), {0x185}},
    {"Alt-F12", keyDown(VK_F12, 0x58, 0, Alt), {0x18C}},
    {"keypad star", keyDown(VK_MULTIPLY, 0x37, L'*'), {'*'}},
    {"Ctrl with keypad minus", keyDown(VK_SUBTRACT, 0x4A, L'-', Ctrl), {0x18E}},
    {"AltGr types its character", keyDown('Q', 0x10, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), {'@'}},
    {"Shift alone", keyDown(VK_SHIFT, 0x2A, 0, Shift), {}},
    {"Ctrl alone", keyDown(VK_CONTROL, 0x1D, 0, Ctrl), {}},
};

TEST(KeyRecordDecoder, GivesTheConsoleCodeOfEachKey) {
  // Characters are turned into bytes of the text code page, which is set outside the decoder, so
  // the test must choose it before decoding.
  host::detail::setTextCodePage(1252);
  for (const KeyCase& c : Keys) EXPECT_EQ(decode(c.key), c.codes) << c.name;
}

TEST(KeyRecordDecoder, ReleasesGiveNothingButAnAltComposedCharacter) {
  host::detail::setTextCodePage(1252);
  // This release carries a character too, yet gives nothing: the character alone does not make a
  // release count, as it does for the release of Alt below.
  KEY_EVENT_RECORD release = keyDown('A', 0x1E, L'a');
  release.bKeyDown = FALSE;
  EXPECT_TRUE(decode(release).empty());
  // Alt and 0233 on the keypad: the character comes with Alt's release.
  KEY_EVENT_RECORD altUp = keyDown(VK_MENU, 0x38, 0xE9);
  altUp.bKeyDown = FALSE;
  EXPECT_EQ(decode(altUp), std::vector<int>({0xE9}));
}

TEST(KeyRecordDecoder, RepeatsAKeyAsOftenAsTheRecordSays) {
  KEY_EVENT_RECORD key = keyDown(VK_LEFT, 0x4B, 0);
  // One record can stand for several presses; the code is appended once for each, so a count of 3
  // gives three equal codes.
  key.wRepeatCount = 3;
  EXPECT_EQ(decode(key), std::vector<int>({0x14B, 0x14B, 0x14B}));
}

// A character is the bytes of the text code page, which the editor walks.
TEST(KeyRecordDecoder, GivesTheBytesOfACharacterInTheTextCodePage) {
  struct {
    unsigned codePage;
    wchar_t character;
    // One entry for each byte, as a value from 0 to 0xFF. U+3042 therefore takes three entries in
    // UTF-8 but two in page 932.
    std::vector<int> bytes;
  } const cases[] = {
      {CP_UTF8, 0xE9, {0xC3, 0xA9}},
      {CP_UTF8, 0x3042, {0xE3, 0x81, 0x82}},
      {932, 0x3042, {0x82, 0xA0}},
      {932, 0x8868, {0x95, 0x5C}},  // a trail byte equal to a backslash
      {1252, 0xE9, {0xE9}},
  };
  for (const auto& c : cases) {
    host::detail::setTextCodePage(c.codePage);
    EXPECT_EQ(decode(keyDown(0, 0, c.character)), c.bytes) << c.codePage << " " << c.character;
  }
  // The page outlives the test, so 1252 is put back for those that follow.
  host::detail::setTextCodePage(1252);
}

// The key stream after the decoder makes one key of a double-byte
// character of the 932 page (one whose trail byte is a backslash too), as
// the page the console uses says; the bytes of a UTF-8 character stay
// keys of their own.
TEST(KeyRecordDecoder, ADoubleByteCharacterIsOneKeyOfTheStream) {
  struct {
    unsigned codePage;
    wchar_t character;
    // A joined key is the lead byte times 256 plus the trail byte: 0x95 and 0x5C make 0x955C.
    std::vector<int> keys;
  } const cases[] = {
      {932, 0x8868, {0x955C}},
      {932, 0x3042, {0x82A0}},
      {CP_UTF8, 0x3042, {0xE3, 0x81, 0x82}},
  };
  TextEncodingScope encodingBefore(textEncoding());
  for (const auto& c : cases) {
    host::detail::useTextCodePage(c.codePage);
    std::vector<int> codes = decode(keyDown(0, 0, c.character));
    host::detail::KeyStream stream;
    // The decoder still gives separate bytes; joining them is the stream's work. The whole
    // character is queued before the first read, so its trail byte is there when the lead byte is
    // taken.
    for (int code : codes) stream.queue(code);
    std::vector<int> keys;
    while (!stream.empty()) keys.push_back(stream.next());
    EXPECT_EQ(keys, c.keys) << c.codePage << " " << c.character;
  }
  host::detail::setTextCodePage(1252);
}

TEST(KeyRecordDecoder, JoinsTheTwoHalvesOfACharacterBeyondTheFirstPlane) {
  host::detail::setTextCodePage(CP_UTF8);
  // Both halves must go through the same decoder, which holds the first one back until the second
  // comes. 0xD83D gives 0x3D * 0x400 = 0xF400 and 0xDE00 gives 0x200; with 0x10000 added this is
  // U+1F600, four bytes in UTF-8.
  KeyRecordDecoder decoder;
  std::vector<int> codes;
  decoder.decode(keyDown(0, 0, 0xD83D), codes);
  EXPECT_TRUE(codes.empty());
  decoder.decode(keyDown(0, 0, 0xDE00), codes);
  EXPECT_EQ(codes, std::vector<int>({0xF0, 0x9F, 0x98, 0x80}));
  host::detail::setTextCodePage(1252);
}

// A console with virtual terminal input sends each key as a terminal's
// sequence, one character without a key (virtual key 0) at a time: they
// are decoded as the POSIX host decodes a terminal's bytes.
std::vector<int> decodeStream(KeyRecordDecoder& decoder, const std::string& characters) {
  std::vector<int> codes;
  // The unsigned type matters: a signed char would widen "\xe9" to 0xFFE9 instead of the character
  // 0xE9. The caller owns the decoder, so it can still ask for what is left pending after the last
  // character.
  for (unsigned char c : characters) decoder.decode(keyDown(0, 0, c), codes);
  return codes;
}

TEST(KeyRecordDecoder, DecodesTheSequencesOfCharactersWithoutAKey) {
  host::detail::setTextCodePage(1252);
  struct {
    const char* name;
    std::string characters;
    // The codes equal those of real key records: "\x1b[1;5D" gives 0x173 like Ctrl-Left, and
    // "\x1bx" gives 0x12D like Alt-X. The erase character differs: without a key 0x7F is Backspace
    // (0x08), while the Ctrl-Backspace record keeps 0x7F.
    std::vector<int> codes;
  } const cases[] = {
      {"Home of tmux and the Linux console", "\x1b[1~", {0x147}},
      {"End of tmux and the Linux console", "\x1b[4~", {0x14F}},
      {"F1 of rxvt", "\x1b[11~", {0x13B}},
      {"Up", "\x1b[A", {0x148}},
      {"Ctrl-Left", "\x1b[1;5D", {0x173}},
      {"Alt-x", "\x1bx", {0x12D}},
      {"text and the erase key", "ab\x7f", {'a', 'b', 0x08}},
      {"a character beyond ASCII", "\xe9", {0xE9}},
  };
  for (const auto& c : cases) {
    KeyRecordDecoder decoder;
    EXPECT_EQ(decodeStream(decoder, c.characters), c.codes) << c.name;
    // A wait of -1 means that nothing is pending: the last character completed its key, and no
    // timeout is needed to bring it out.
    EXPECT_EQ(decoder.wait(), -1) << c.name;
  }
}

TEST(KeyRecordDecoder, ALoneEscapeIsTheKeyWhenNothingFollows) {
  KeyRecordDecoder decoder;
  EXPECT_TRUE(decodeStream(decoder, "\x1b").empty());
  // Escape may be the start of a sequence, so it is held and wait() gives a positive time. When no
  // more characters come, expire() gives up waiting and delivers it as the key 0x1B.
  EXPECT_GT(decoder.wait(), 0);
  std::vector<int> codes;
  decoder.expire(codes);
  EXPECT_EQ(codes, std::vector<int>({0x1B}));
  // A key event between keeps its own decoding.
  EXPECT_EQ(decode(keyDown(VK_UP, 0x48, 0)), std::vector<int>({0x148}));
}

// The pasted characters give no codes of their own, only one PasteEnded at the closing mark; the
// text is then fetched with takePaste(). The tab stays in the text, and the pair "\r\n" becomes a
// single "\n".
TEST(KeyRecordDecoder, APasteBetweenItsMarksIsText) {
  KeyRecordDecoder decoder;
  std::vector<int> codes = decodeStream(decoder, "\x1b[200~dir\tx\r\nnext\x1b[201~");
  EXPECT_EQ(codes, std::vector<int>({host::detail::PasteEnded}));
  EXPECT_EQ(decoder.takePaste(), "dir\tx\nnext");
}

}  // namespace
