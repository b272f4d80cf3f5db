// Turns the bytes a terminal sends into DOS key codes: the byte itself for
// an ordinary key, 0x100 + the BIOS scan code for an extended key. It knows
// nothing of the terminal device, so every sequence can be tested as bytes.
#pragma once

#include <string>
#include <vector>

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

  explicit KeyDecoder(const TerminalKeys& terminal = TerminalKeys());
  void setTerminal(const TerminalKeys& terminal) { terminal_ = terminal; }

  // One byte from the terminal; appends the keys it completes.
  void feed(int byte, std::vector<int>& keys);
  // No byte came within wait(): a lone Esc is the Esc key, an Esc and one
  // bracket is Alt plus that key, any other open sequence is dropped.
  void expire(std::vector<int>& keys);
  // Milliseconds to wait for the next byte before expire(), or -1 when no
  // sequence is open.
  int wait() const;

 private:
  enum class State { Ground, Escape, EscapeEscape, Csi, LinuxFunction, Ss3 };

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

  TerminalKeys terminal_;
  State state_ = State::Ground;
  bool alt_ = false;      // the sequence came after an extra Esc
  std::string body_;      // parameter and intermediate bytes so far
  bool overlong_ = false;  // more of them than any known key has
};

}  // namespace detail
}  // namespace host
