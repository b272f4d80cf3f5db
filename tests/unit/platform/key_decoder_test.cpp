#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/keys.h"

namespace {

using host::detail::KeyDecoder;
using host::detail::TerminalKeys;

const TerminalKeys Xterm;
const TerminalKeys Rxvt = {0x7F, true};
const TerminalKeys EraseIsCtrlH = {0x08, false};
const TerminalKeys LinuxConsole = {0x7F, false, true};

// "UP ESCAPE x" -> key codes: a key name, a number, or one character.
std::vector<int> codesOf(const std::string& names) {
  std::vector<int> codes;
  std::istringstream words(names);
  for (std::string word; words >> word;)
    codes.push_back(word.size() == 1 ? static_cast<unsigned char>(word[0])
                                     : lookupKeyName(word.c_str()));
  return codes;
}

// Feeds the bytes, then lets the wait run out, as when the typist pauses.
std::vector<int> decode(const std::string& bytes, const TerminalKeys& terminal = Xterm) {
  KeyDecoder decoder(terminal);
  std::vector<int> keys;
  for (unsigned char byte : bytes) decoder.feed(byte, keys);
  decoder.expire(keys);
  return keys;
}

struct Case {
  std::string bytes;
  const char* keys;  // as for codesOf; empty when everything is swallowed
  TerminalKeys terminal;
};

const Case Cases[] = {
    // xterm, and tmux and screen, which send its forms.
    {"\x1b[A", "UP", Xterm}, {"\x1b[B", "DOWN", Xterm}, {"\x1b[C", "RIGHT", Xterm},
    {"\x1b[D", "LEFT", Xterm}, {"\x1b[H", "HOME", Xterm}, {"\x1b[F", "END", Xterm},
    {"\x1b[E", "CENTER", Xterm}, {"\x1b[2~", "INS", Xterm}, {"\x1b[3~", "339", Xterm},
    {"\x1b[5~", "PAGEUP", Xterm}, {"\x1b[6~", "PAGEDOWN", Xterm},
    {"\x1bOP", "F1", Xterm}, {"\x1bOQ", "F2", Xterm}, {"\x1bOR", "F3", Xterm},
    {"\x1bOS", "F4", Xterm}, {"\x1b[15~", "F5", Xterm}, {"\x1b[17~", "F6", Xterm},
    {"\x1b[18~", "F7", Xterm}, {"\x1b[19~", "F8", Xterm}, {"\x1b[20~", "F9", Xterm},
    {"\x1b[21~", "F10", Xterm}, {"\x1b[23~", "F11", Xterm}, {"\x1b[24~", "F12", Xterm},
    // Modifiers ;2 to ;8; Alt before Ctrl before Shift, and the key alone
    // where the console has no code for the combination.
    {"\x1b[1;2A", "UP", Xterm}, {"\x1b[1;3A", "ALT_UP", Xterm},
    {"\x1b[1;4A", "ALT_UP", Xterm}, {"\x1b[1;5A", "CTRL_UP", Xterm},
    {"\x1b[1;6A", "CTRL_UP", Xterm}, {"\x1b[1;7A", "ALT_UP", Xterm},
    {"\x1b[1;8A", "ALT_UP", Xterm}, {"\x1b[1;5B", "CTRL_DOWN", Xterm},
    {"\x1b[1;5C", "CTRL_RIGHT", Xterm}, {"\x1b[1;5D", "CTRL_LEFT", Xterm},
    {"\x1b[1;3B", "ALT_DOWN", Xterm}, {"\x1b[1;3C", "ALT_RIGHT", Xterm},
    {"\x1b[1;3D", "ALT_LEFT", Xterm}, {"\x1b[1;5H", "CTRL_HOME", Xterm},
    {"\x1b[1;5F", "CTRL_END", Xterm}, {"\x1b[1;3H", "ALT_HOME", Xterm},
    {"\x1b[1;3F", "ALT_END", Xterm}, {"\x1b[1;5E", "CTRL_CENTER", Xterm},
    {"\x1b[1;3E", "CENTER", Xterm}, {"\x1b[5;5~", "CTRL_PAGEUP", Xterm},
    {"\x1b[6;5~", "CTRL_PAGEDOWN", Xterm}, {"\x1b[5;3~", "ALT_PAGEUP", Xterm},
    {"\x1b[6;3~", "ALT_PAGEDOWN", Xterm}, {"\x1b[5;2~", "PAGEUP", Xterm},
    {"\x1b[2;2~", "SHIFT_INS", Xterm}, {"\x1b[3;2~", "SHIFT_DEL", Xterm},
    {"\x1b[2;5~", "CTRL_INS", Xterm}, {"\x1b[3;5~", "CTRL_DEL", Xterm},
    {"\x1b[2;3~", "ALT_INS", Xterm}, {"\x1b[3;3~", "ALT_DEL", Xterm},
    {"\x1b[1;2P", "SHIFT_F1", Xterm}, {"\x1b[1;5Q", "CTRL_F2", Xterm},
    {"\x1b[1;3R", "ALT_F3", Xterm}, {"\x1b[1;2S", "SHIFT_F4", Xterm},
    {"\x1b[15;2~", "SHIFT_F5", Xterm}, {"\x1b[21;5~", "CTRL_F10", Xterm},
    {"\x1b[20;3~", "ALT_F9", Xterm}, {"\x1b[23;2~", "SHIFT_F11", Xterm},
    {"\x1b[24;2~", "SHIFT_F12", Xterm}, {"\x1b[23;5~", "CTRL_F11", Xterm},
    {"\x1b[24;5~", "CTRL_F12", Xterm}, {"\x1b[23;3~", "ALT_F11", Xterm},
    {"\x1b[24;3~", "ALT_F12", Xterm}, {"\x1b[24;9~", "ALT_F12", Xterm},
    {"\x1b[Z", "BACKTAB", Xterm},
    // Application cursor mode, and older xterms' modifiers after ESC O.
    {"\x1bOA", "UP", Xterm}, {"\x1bOB", "DOWN", Xterm}, {"\x1bOC", "RIGHT", Xterm},
    {"\x1bOD", "LEFT", Xterm}, {"\x1bOH", "HOME", Xterm}, {"\x1bOF", "END", Xterm},
    {"\x1bO2P", "SHIFT_F1", Xterm}, {"\x1bO5A", "CTRL_UP", Xterm},
    // The keypad in application mode.
    {"\x1bOM", "ENTER", Xterm}, {"\x1bOj", "*", Xterm}, {"\x1bOk", "+", Xterm},
    {"\x1bOm", "-", Xterm}, {"\x1bOo", "/", Xterm}, {"\x1bOn", ".", Xterm},
    {"\x1bOp", "0", Xterm}, {"\x1bOy", "9", Xterm}, {"\x1bOE", "CENTER", Xterm},
    {"\x1bO5j", "CTRL_PAD_ASTERISK", Xterm}, {"\x1bO3j", "ALT_PAD_ASTERISK", Xterm},
    {"\x1bO5k", "CTRL_PAD_PLUS", Xterm}, {"\x1bO3k", "ALT_PAD_PLUS", Xterm},
    {"\x1bO5m", "CTRL_PAD_MINUS", Xterm}, {"\x1bO3m", "ALT_PAD_MINUS", Xterm},
    {"\x1bO5o", "CTRL_PAD_SLASH", Xterm}, {"\x1bO3o", "ALT_PAD_SLASH", Xterm},
    {"\x1bO3M", "ALT_PAD_ENTER", Xterm}, {"\x1bO5M", "CTRL_J", Xterm},
    // Characters with modifiers: xterm's modifyOtherKeys, and ESC [ code ; m u.
    {"\x1b[27;5;9~", "CTRL_TAB", Xterm}, {"\x1b[27;2;9~", "BACKTAB", Xterm},
    {"\x1b[27;3;13~", "ALT_RETURN", Xterm}, {"\x1b[27;5;13~", "CTRL_J", Xterm},
    {"\x1b[9;5u", "CTRL_TAB", Xterm}, {"\x1b[97;3u", "ALT_A", Xterm},
    {"\x1b[97;5u", "CTRL_A", Xterm}, {"\x1b[32;5u", "CTRL_SPACE", Xterm},
    {"\x1b[127;3u", "ALT_BACKSPACE", Xterm}, {"\x1b[27;3u", "ALT_ESC", Xterm},
    {"\x1b[13u", "ENTER", Xterm}, {"\x1b[33;3u", "", Xterm},
    // The Linux console.
    {"\x1b[[A", "F1", Xterm}, {"\x1b[[B", "F2", Xterm}, {"\x1b[[C", "F3", Xterm},
    {"\x1b[[D", "F4", Xterm}, {"\x1b[[E", "F5", Xterm}, {"\x1b[1~", "HOME", Xterm},
    {"\x1b[4~", "END", Xterm}, {"\x1b[G", "CENTER", Xterm}, {"\x1b[25~", "SHIFT_F1", Xterm},
    {"\x1b[26~", "SHIFT_F2", Xterm}, {"\x1b[28~", "SHIFT_F3", Xterm},
    {"\x1b[34~", "SHIFT_F8", Xterm}, {"\x1b\x1b[[A", "ALT_F1", Xterm},
    // TERM=linux: ESC Tab is the console's Shift-Tab, not Alt-Tab.
    {"\x1b\t", "BACKTAB", LinuxConsole}, {"\x1b[[A", "F1", LinuxConsole},
    {"\x1b" "a", "ALT_A", LinuxConsole},
    // rxvt: its own suffixes for Shift ($), Ctrl (^) and both (@), lower-case
    // arrows, and Alt as an extra Esc in front.
    {"\x1b[7~", "HOME", Rxvt}, {"\x1b[8~", "END", Rxvt}, {"\x1b[11~", "F1", Rxvt},
    {"\x1b[12~", "F2", Rxvt}, {"\x1b[13~", "F3", Rxvt}, {"\x1b[14~", "F4", Rxvt},
    {"\x1b[2^", "CTRL_INS", Rxvt}, {"\x1b[3^", "CTRL_DEL", Rxvt},
    {"\x1b[2$", "SHIFT_INS", Rxvt}, {"\x1b[3$", "SHIFT_DEL", Rxvt},
    {"\x1b[5^", "CTRL_PAGEUP", Rxvt}, {"\x1b[6^", "CTRL_PAGEDOWN", Rxvt},
    {"\x1b[7^", "CTRL_HOME", Rxvt}, {"\x1b[8^", "CTRL_END", Rxvt},
    {"\x1b[11^", "CTRL_F1", Rxvt}, {"\x1b[24^", "CTRL_F12", Rxvt},
    {"\x1b[23$", "SHIFT_F11", Rxvt}, {"\x1b[24@", "CTRL_F12", Rxvt},
    {"\x1b[25~", "SHIFT_F3", Rxvt}, {"\x1b[34~", "SHIFT_F10", Rxvt},
    {"\x1b[a", "UP", Rxvt}, {"\x1b[d", "LEFT", Rxvt}, {"\x1bOa", "CTRL_UP", Rxvt},
    {"\x1bOb", "CTRL_DOWN", Rxvt}, {"\x1bOc", "CTRL_RIGHT", Rxvt},
    {"\x1bOd", "CTRL_LEFT", Rxvt}, {"\x1b\x1b[A", "ALT_UP", Rxvt},
    {"\x1b\x1b[D", "ALT_LEFT", Rxvt}, {"\x1b\x1b[5~", "ALT_PAGEUP", Rxvt},
    {"\x1b\x1b[11~", "ALT_F1", Rxvt}, {"\x1b\x1bOd", "ALT_LEFT", Rxvt},
    // Alt with a character: Esc followed by it.
    {"\x1b" "a", "ALT_A", Xterm}, {"\x1b" "A", "ALT_A", Xterm}, {"\x1bq", "ALT_Q", Xterm},
    {"\x1bz", "ALT_Z", Xterm}, {"\x1bm", "ALT_M", Xterm}, {"\x1b" "1", "ALT_1", Xterm},
    {"\x1b" "9", "ALT_9", Xterm}, {"\x1b" "0", "ALT_0", Xterm}, {"\x1b-", "ALT_MINUS", Xterm},
    {"\x1b=", "ALT_EQUAL", Xterm}, {"\x1b\x7f", "ALT_BACKSPACE", Xterm},
    {"\x1b\b", "ALT_BACKSPACE", Xterm}, {"\x1b\r", "ALT_RETURN", Xterm},
    {"\x1b\t", "ALT_TAB", Xterm}, {"\x1b ", "ALT_SPACE", Xterm},
    {"\x1b]", "ALT_RIGHT_BRACKET", Xterm}, {"\x1b;", "ALT_SEMICOLON", Xterm},
    {"\x1b'", "ALT_RIGHT_QUOTE", Xterm}, {"\x1b`", "ALT_LEFT_QUOTE", Xterm},
    {"\x1b\\", "ALT_BACKSLASH", Xterm}, {"\x1b,", "ALT_COMMA", Xterm},
    {"\x1b.", "ALT_PERIOD", Xterm}, {"\x1b/", "ALT_SLASH", Xterm},
    // Alone, then a pause: Esc, Alt+[, Alt+O, Alt+Esc.
    {"\x1b", "ESCAPE", Xterm}, {"\x1b[", "ALT_LEFT_BRACKET", Xterm},
    {"\x1bO", "ALT_O", Xterm}, {"\x1b\x1b", "ALT_ESC", Xterm},
    // Single bytes: the erase key is Backspace, DEL stays DEL when it is
    // not the erase key, NUL is Ctrl-@, double-byte text passes as bytes.
    {"\x7f", "BACKSPACE", Xterm}, {"\b", "BACKSPACE", Xterm}, {"\x7f", "DEL", EraseIsCtrlH},
    {"\b", "BACKSPACE", EraseIsCtrlH}, {"\x1b\b", "ALT_BACKSPACE", EraseIsCtrlH},
    {std::string(1, '\0'), "CTRL_AT", Xterm}, {"\x03", "CTRL_C", Xterm},
    {"\r", "ENTER", Xterm}, {"\t", "TAB", Xterm},
    {"\x82\xa0", "130 160", Xterm}, {"\xb1", "177", Xterm},
    {"\x1b\x82\xa0", "ESCAPE 130 160", Xterm},
    // Unknown sequences are swallowed whole.
    {"\x1b[99~", "", Xterm}, {"\x1b[200~", "", Xterm}, {"\x1b[?1;2c", "", Xterm},
    {"\x1b[1;5X", "", Xterm}, {"\x1b[>0;1u", "", Xterm}, {"\x1b[1:2A", "", Xterm},
    {"\x1b[1 q", "", Xterm}, {"\x1b[@", "", Xterm}, {"\x1b!", "", Xterm},
    {"\x1b\x01", "", Xterm}, {std::string("\x1b\0", 2), "", Xterm}, {"\x1b[[Z", "", Xterm},
    {"\x1b[[1A", "", Xterm}, {"\x1bO$", "$", Xterm}, {"\x1bOz", "", Xterm},
    {"\x1b[" + std::string(1000, '1') + "~", "", Xterm},
    {"\x1b[" + std::string(1000, ';') + "A", "", Xterm},
    // A sequence cut short by a key that cannot belong to it: the part is
    // swallowed, the key arrives.
    {"\x1b[1;5\r", "ENTER", Xterm}, {"\x1b[1\x03", "CTRL_C", Xterm},
    {"\x1b[1;5\x1b[A", "UP", Xterm}, {"\x1bO\x1bOB", "DOWN", Xterm},
    {"\x1b[[\x7f", "BACKSPACE", Xterm}, {"\x1b\x1bx", "ALT_ESC x", Xterm},
    {"\x1b\x1b\x1b", "ALT_ESC ESCAPE", Xterm},
    // Keys that arrive together (a paste) all arrive, in order.
    {"ab\x1b[Acd\x1b[1;5D\x1bOP\x1b" "x\r", "a b UP c d CTRL_LEFT F1 ALT_X ENTER", Xterm},
    {"\x1b[A\x1b[A\x1b[B", "UP UP DOWN", Xterm},
};

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

TEST(KeyDecoder, TurnsEachSequenceIntoItsKeys) {
  for (const Case& c : Cases) {
    std::vector<int> expected = codesOf(c.keys);
    for (int code : expected) ASSERT_GT(code, 0) << "bad key name in " << c.keys;
    EXPECT_EQ(decode(c.bytes, c.terminal), expected) << printable(c.bytes);
  }
}

// A sequence cut at any length and followed by a pause is dropped, or is
// at most the one key its start means alone (Esc, Alt+[, Alt+O, Alt+Esc);
// never letters, and the next key still arrives.
TEST(KeyDecoder, ASequenceCutAtAnyLengthLeavesNoStrayKeys) {
  const std::vector<int> alone = codesOf("ESCAPE ALT_LEFT_BRACKET ALT_O ALT_ESC");
  for (const Case& c : Cases) {
    if (c.bytes.size() < 2 || c.bytes[0] != '\x1b') continue;
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder(c.terminal);
      std::vector<int> keys;
      for (size_t i = 0; i < cut; ++i) decoder.feed(static_cast<unsigned char>(c.bytes[i]), keys);
      if (decoder.wait() < 0) continue;  // the cut falls after a whole key
      keys.clear();
      decoder.expire(keys);
      std::string where = printable(c.bytes.substr(0, cut));
      ASSERT_LE(keys.size(), 1u) << where;
      if (!keys.empty()) {
        EXPECT_NE(std::find(alone.begin(), alone.end(), keys[0]), alone.end()) << where;
      }
      keys.clear();
      decoder.feed('x', keys);
      decoder.expire(keys);
      EXPECT_EQ(keys, codesOf("x")) << where;
    }
  }
}

TEST(KeyDecoder, WaitsBrieflyAfterEscLongerInsideASequence) {
  KeyDecoder decoder;
  std::vector<int> keys;
  EXPECT_EQ(decoder.wait(), -1);
  decoder.feed(0x1B, keys);
  EXPECT_EQ(decoder.wait(), KeyDecoder::EscapeWait);
  decoder.feed('[', keys);
  EXPECT_EQ(decoder.wait(), KeyDecoder::EscapeWait);
  decoder.feed('1', keys);
  EXPECT_EQ(decoder.wait(), KeyDecoder::SequenceWait);
  decoder.feed('~', keys);
  EXPECT_EQ(decoder.wait(), -1);
  EXPECT_EQ(keys, codesOf("HOME"));
  EXPECT_GT(KeyDecoder::SequenceWait, KeyDecoder::EscapeWait);
}

// Random bytes, with pauses at random places: every key is a byte or an
// extended key, never 0, and after a pause plain text comes through.
TEST(KeyDecoder, RandomBytesGiveOnlyValidKeys) {
  std::mt19937 random(12345);
  const std::string likely = "\x1b\x1b\x1b[[O;;0123456789~^$@ABCDHFPQRSZujkmoqxyz\r\x7f";
  KeyDecoder decoder(Rxvt);
  std::vector<int> keys;
  for (int i = 0; i < 200000; ++i) {
    bool any = random() % 4 == 0;
    int byte = any ? static_cast<int>(random() % 256)
                   : static_cast<unsigned char>(likely[random() % likely.size()]);
    decoder.feed(byte, keys);
    if (random() % 16 == 0) decoder.expire(keys);
  }
  decoder.expire(keys);
  ASSERT_FALSE(keys.empty());
  for (int code : keys) {
    if (code == host::detail::EnterFromLineFeed || code == host::detail::PasteEnded) continue;
    ASSERT_GT(code, 0);
    ASSERT_LT(code, 0x200);
  }
  keys.clear();
  const std::string text = "plain text";
  for (char c : text) decoder.feed(static_cast<unsigned char>(c), keys);
  EXPECT_EQ(keys, std::vector<int>(text.begin(), text.end()));
}

TEST(KeyDecoder, AHundredThousandPastedKeysArriveInOrder) {
  std::string pasted;
  std::vector<int> expected;
  for (int i = 0; i < 100000; ++i) {
    switch (i % 4) {
      case 0: pasted += "\x1b[1;5D"; expected.push_back(lookupKeyName("CTRL_LEFT")); break;
      case 1: pasted += 'a' + i % 26; expected.push_back('a' + i % 26); break;
      case 2: pasted += "\x1bOA"; expected.push_back(lookupKeyName("UP")); break;
      case 3: pasted += "\x1b" "b"; expected.push_back(lookupKeyName("ALT_B")); break;
    }
  }
  EXPECT_EQ(decode(pasted), expected);
}

// The byte LF is Enter (typed ahead in the normal mode, every Enter is
// one), told apart from Ctrl-Enter's sequences, which stay CTRL_J.
TEST(KeyDecoder, LineFeedIsEnterAndCtrlEnterStaysCtrlJ) {
  const std::vector<int> expected = {host::detail::EnterFromLineFeed, 'a', 0x0A, 0x0D};
  EXPECT_EQ(decode("\na\x1b[27;5;13~\r"), expected);
}

// What the decoder gives for a text: key codes, and for each paste the
// word PASTE and its text in the same list, in order.
std::vector<std::string> decodeWithPastes(const std::vector<std::string>& reads) {
  KeyDecoder decoder;
  std::vector<int> keys;
  for (const std::string& read : reads)
    for (unsigned char byte : read) decoder.feed(byte, keys);
  decoder.expire(keys);
  std::vector<std::string> out;
  for (int code : keys) {
    if (code == host::detail::PasteEnded) {
      out.push_back("PASTE");
      out.push_back(decoder.takePaste());
    } else {
      out.push_back(std::to_string(code));
    }
  }
  return out;
}

using Items = std::vector<std::string>;

std::string key(int code) { return std::to_string(code); }

// Between the marks everything is text: line ends become LF, a Tab stays,
// control bytes and sequences go (the paste marks inside too), bytes of
// UTF-8 and Shift-JIS pass untouched, a trail byte "\" of Shift-JIS too.
TEST(KeyDecoder, APasteIsText) {
  struct PasteCase {
    std::string bytes;
    Items expected;
  };
  const PasteCase cases[] = {
      {"\x1b[200~print one\x1b[201~", {"PASTE", "print one"}},
      {"\x1b[200~a\rb\nc\r\nd\r\r\x1b[201~", {"PASTE", "a\nb\nc\nd\n\n"}},
      {"\x1b[200~a\tb\x01\x03\x7f\x08" "c\x1b[201~", {"PASTE", "a\tbc"}},
      {"\x1b[200~a\x1b[Ab\x1bOPc\x1b[1;5Dd\x1bxe\x1b\x1b[200~f\x1b[201~", {"PASTE", "abcdef"}},
      {"\x1b[200~a\x1b\rb\x1b[1\nc\x1b[201~", {"PASTE", "a\nb\nc"}},
      {"\x1b[200~caf\xc3\xa9 \xe6\x97\xa5\x1b[201~", {"PASTE", "caf\xc3\xa9 \xe6\x97\xa5"}},
      {"\x1b[200~\x82\xa0\x95\x5c\xb1\x1b[201~", {"PASTE", "\x82\xa0\x95\x5c\xb1"}},
      {"x\x1b[200~\tp\x1b[201~y\r", {key('x'), "PASTE", "\tp", key('y'), key('\r')}},
      {"\x1b[200~\x1b[201~\x1b[200~\x01\x1b[A\x1b[201~z", {key('z')}},
      {"\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~", {"PASTE", "a", "PASTE", "b"}},
      // The end mark alone is swallowed like any unknown sequence.
      {"uu\x1b[201~", {key('u'), key('u')}},
  };
  for (const PasteCase& c : cases) EXPECT_EQ(decodeWithPastes({c.bytes}), c.expected) << printable(c.bytes);
}

// The marks and the text may come in any number of reads: cut anywhere,
// the paste is the same, and the decoder waits the long paste wait
// meanwhile, not the short one of a lone Esc.
TEST(KeyDecoder, PasteMarksSplitAcrossReads) {
  const std::string bytes = "\x1b[200~ab\r\ncd\x1b[201~e";
  const Items expected = {"PASTE", "ab\ncd", key('e')};
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    EXPECT_EQ(decodeWithPastes({bytes.substr(0, cut), bytes.substr(cut)}), expected) << cut;
    KeyDecoder decoder;
    std::vector<int> keys;
    for (size_t i = 0; i < cut; ++i) decoder.feed(static_cast<unsigned char>(bytes[i]), keys);
    if (cut >= 6 && cut < bytes.size() - 1) {
      EXPECT_EQ(decoder.wait(), KeyDecoder::PasteWait) << cut;
    }
  }
  EXPECT_GT(KeyDecoder::PasteWait, KeyDecoder::SequenceWait);
}

// An end mark that never comes (or comes cut short): after the wait the
// paste is what came, and the keys after it are keys again.
TEST(KeyDecoder, APasteWithoutItsEndMarkEndsAfterTheWait) {
  EXPECT_EQ(decodeWithPastes({"\x1b[200~abc"}), (Items{"PASTE", "abc"}));
  EXPECT_EQ(decodeWithPastes({"\x1b[200~abc\x1b[20"}), (Items{"PASTE", "abc"}));
  EXPECT_EQ(decodeWithPastes({"\x1b[200~abc\x1b"}), (Items{"PASTE", "abc"}));
  KeyDecoder decoder;
  std::vector<int> keys;
  for (unsigned char byte : std::string("\x1b[200~a\r")) decoder.feed(byte, keys);
  decoder.expire(keys);
  for (unsigned char byte : std::string("b\r")) decoder.feed(byte, keys);
  EXPECT_EQ(keys, (std::vector<int>{host::detail::PasteEnded, 'b', '\r'}));
  EXPECT_EQ(decoder.takePaste(), "a\n");
  EXPECT_EQ(decoder.wait(), -1);
}

// A paste of a million bytes in many lines comes whole, as one text.
TEST(KeyDecoder, AHugePasteComesWhole) {
  std::string text;
  while (text.size() < 1000000) text += "print line " + std::to_string(text.size()) + "\tend\n";
  std::string bytes = "\x1b[200~" + text + "\x1b[201~";
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && i % 3 == 0) bytes.insert(i++, 1, '\r');
  EXPECT_EQ(decodeWithPastes({bytes}), (Items{"PASTE", text}));
}

// The terminal's answer to where its cursor is, ESC [ row ; column R, is
// taken as that while one is asked for, a late one too, and never as a key;
// unasked, the same bytes are the key they always were, and a key typed
// before the answer still comes.
TEST(KeyDecoder, TakesTheCursorReportItAskedFor) {
  KeyDecoder decoder;
  std::vector<int> keys;
  auto feed = [&](const std::string& bytes) {
    for (unsigned char byte : bytes) decoder.feed(byte, keys);
  };
  EXPECT_EQ(decoder.takeCursorReport(), -1);
  decoder.expectCursorReport();
  feed("x\x1b[12;30R");
  EXPECT_EQ(keys, (std::vector<int>{'x'}));
  EXPECT_EQ(decoder.takeCursorReport(), 30);
  EXPECT_EQ(decoder.takeCursorReport(), -1);
  decoder.expectCursorReport();
  decoder.expectCursorReport();
  feed("\x1b[1;5R\x1b[1;7R");
  EXPECT_EQ(decoder.takeCursorReport(), 7);
  EXPECT_EQ(keys, (std::vector<int>{'x'}));
  feed("\x1b[1;5R");
  EXPECT_EQ(decoder.takeCursorReport(), -1);
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1], decode("\x1b[1;5R")[0]);
}

}  // namespace
