// Turns the bytes a terminal sends into DOS key codes: the byte itself for
// an ordinary key, 0x100 + the BIOS scan code for an extended key (the key
// stream pairs the bytes of a double-byte character). It knows nothing of
// the terminal device, so every sequence can be tested as bytes.
// Both hosts use it: the POSIX host for the terminal's bytes, the Windows
// host for the sequences a console with virtual terminal input sends.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/key_stream.h"

namespace host {
namespace detail {

// What differs between terminals and is not in the bytes themselves.
struct TerminalKeys {
  int eraseByte = 0x7F;           // the terminal's erase key (VERASE)
  bool rxvtFunctionKeys = false;  // ESC [ 25 ~ is Shift+F3 (rxvt), not Shift+F1
  // ESC Tab is Shift-Tab (the Linux console's back tab), not Alt-Tab.
  bool escapeTabIsBackTab = false;
};

class KeyDecoder {
 public:
  // Milliseconds to wait after a lone Esc (or ESC [, ESC O) before taking
  // it as typed alone, and inside a longer sequence before dropping it.
  static constexpr int EscapeWait = 50;
  static constexpr int SequenceWait = 300;
  // Inside a paste: a terminal sends the whole paste at once, so a pause
  // this long means the end mark is not coming.
  static constexpr int PasteWait = 1000;

  explicit KeyDecoder(const TerminalKeys& terminal = TerminalKeys());
  void setTerminal(const TerminalKeys& terminal) { terminal_ = terminal; }

  // One byte from the terminal; appends the keys it completes, and
  // EnterFromLineFeed and PasteEnded.
  void feed(int byte, std::vector<int>& keys);
  // No byte came within wait(): a lone Esc is the Esc key, an Esc and one
  // bracket is Alt plus that key, any other open sequence is dropped.
  void expire(std::vector<int>& keys);
  // Milliseconds to wait for the next byte before expire(), or -1 when no
  // sequence is open.
  int wait() const;

  // The text of the oldest paste that PasteEnded announced, taken out.
  // Between ESC [ 200 ~ and ESC [ 201 ~ the bytes are text: CR, LF and
  // CR LF each end a line (given as LF), a Tab stays, other control bytes
  // and escape sequences are dropped; bytes from 80h up pass as they are
  // (UTF-8, Shift-JIS). A paste whose end mark does not come ends at
  // expire() with what came.
  std::string takePaste();

  // The terminal was asked where its cursor stands (ESC [ 6 n): its answer,
  // ESC [ row ; column R, is no key (F3 with modifiers has that form too).
  // Every answer asked for is taken so, one that comes late too.
  void expectCursorReport() { ++reportsAsked_; }
  // The column (from 1) of the last answer, or -1 before one came; taken.
  int takeCursorReport();

 private:
  enum class State {
    Ground, Escape, EscapeEscape, Csi, LinuxFunction, Ss3,
    // Inside a paste: its text, an Esc there, and the sequence after it.
    Paste, PasteEscape, PasteSequence,
  };

  void ground(int byte, std::vector<int>& keys);
  void escape(int byte, std::vector<int>& keys);
  // Starts the sequence of ESC [ or ESC O.
  void open(int introducer, bool alt);
  // A parameter or intermediate byte of the open sequence: kept.
  bool collect(int byte);
  // The key a sequence ends in, or 0 for one no key sends.
  int finishCsi(int final) const;
  int finishSs3(int final) const;
  int finishLinuxFunction(int final) const;
  void pasteByte(int byte, std::vector<int>& keys);
  void endPaste(std::vector<int>& keys);

  TerminalKeys terminal_;
  State state_ = State::Ground;
  bool alt_ = false;      // the sequence came after an extra Esc
  std::string body_;      // parameter and intermediate bytes so far
  bool overlong_ = false;  // more of them than any known key has
  std::string paste_;      // the text of the paste in progress
  bool afterReturn_ = false;  // its last byte was a CR
  std::deque<std::string> pastes_;  // ended, not yet taken
  int reportsAsked_ = 0;   // cursor reports still to come
  int reportColumn_ = -1;  // of the last one, until taken
  bool takeReport(int final);
};

}  // namespace detail
}  // namespace host
