// The key stream as both hosts deliver it: 16-bit key codes. Keys decoded
// from the device wait in a queue (a byte, 0x100 + the scan code of an
// extended key), where a Shift-JIS lead byte and the trail byte after it
// become one code; the bytes of a pipe or a file are keys as they are,
// paired the same way, with the line ends made Enter.
#pragma once

#include <deque>
#include <string>

namespace host {
namespace detail {

// Standard input when it is a pipe or a file, read one byte at a time, so
// that nothing after the line in hand is taken from a program that the
// line starts.
class PlainInput {
 public:
  virtual ~PlainInput() = default;
  // The next byte; -1 at the end, on an error or when the shell is asked
  // to end.
  virtual int readByte() = 0;
  // Puts the byte just read back, where the input can (a file): false
  // when it cannot (a pipe).
  virtual bool unreadByte() = 0;
};

// What a key decoder delivers besides key codes, never a key code itself.
enum : int {
  // Enter, typed as the byte LF: what a terminal in its normal mode makes
  // of every Enter typed ahead (after `quote` it is the character LF).
  EnterFromLineFeed = 0x10000,
  // A bracketed paste has ended; the decoder's takePaste gives its text.
  PasteEnded = 0x10001,
};

class KeyStream {
 public:
  // No key can be delivered: nothing is queued, or only a lead byte that
  // waits for the byte after it.
  bool empty() const { return codes_.size() <= (leadWaits_ ? 1u : 0u); }
  // A decoder's code: a byte, or 0x100 + a scan code; or EnterFromLineFeed,
  // an Enter that came as the byte LF. In the double-byte walk a lead byte
  // waits for the next code, which it takes as its trail (lead * 256 +
  // trail) when that is a trail byte; anything else makes it a key of its
  // own, so nothing that follows it is lost.
  void queue(int code);
  // A paste's text, delivered in its place as ConsolePaste.
  void queuePaste(std::string text);
  // The input has ended: a lead byte still waiting is a key of its own.
  // The next key then, or -1.
  int endOfInput();
  // The next key code (see queue), or ConsolePaste.
  int next();
  // The text of the paste that next() announced last.
  std::string takePaste();
  // The Enter that next() gave last came as the byte LF.
  bool enterWasLineFeed() const { return lineFeed_; }
  // The next key of a pipe or a file. LF, CR and CR LF are one Enter, and
  // a last line without a line end gets one; a NUL is Ctrl-@ (0x103), as
  // from a terminal. A lead byte and its trail byte are one code, as in
  // queue; a key read after a lead byte that is no trail waits in the
  // queue. -1 at the end of the input.
  int plainKey(PlainInput& input);

 private:
  // A key of a pipe or a file, each byte alone.
  int plainByteKey(PlainInput& input);
  // A byte of the input, the one kept after a CR first.
  int readPlain(PlainInput& input);
  // After a CR: the LF of a CR LF is part of the line end. Any other byte
  // is the next line's: put back to a file, kept from a pipe.
  void takeLineFeedAfterReturn(PlainInput& input);

  // Key codes, and the marks of what is not a key.
  enum : int { LineFeedMark = -1, PasteMark = -2 };
  std::deque<int> codes_;
  // The last code queued is a lead byte that waits for its trail.
  bool leadWaits_ = false;
  std::deque<std::string> pastes_;
  bool lineFeed_ = false;
  // A byte other than a line end came since the last line end.
  bool lineOpen_ = false;
  // The byte read after a CR that the input could not take back, or -1.
  int keptByte_ = -1;
};

}  // namespace detail
}  // namespace host
