// The DOS key stream as both hosts deliver it: keys decoded from the
// device wait in a queue of bytes (0 and the scan code for an extended
// key), and the bytes of a pipe or a file are keys as they are, with the
// line ends made Enter.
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
  bool empty() const { return bytes_.empty(); }
  // A key code: a byte, or 0x100 + a scan code; or EnterFromLineFeed, an
  // Enter that came as the byte LF.
  void queue(int code);
  // A paste's text, delivered in its place as ConsolePaste.
  void queuePaste(std::string text);
  // The next byte, or ConsolePaste.
  int next();
  // The text of the paste that next() announced last.
  std::string takePaste();
  // The Enter that next() gave last came as the byte LF.
  bool enterWasLineFeed() const { return lineFeed_; }
  // The next key of a pipe or a file. LF, CR and CR LF are one Enter, and
  // a last line without a line end gets one; a NUL is Ctrl-@ (on its own
  // it would make the next byte a scan code), so it is followed by its
  // scan code 03h. -1 at the end of the input.
  int plainKey(PlainInput& input);

 private:
  // A byte of the input, the one kept after a CR first.
  int readPlain(PlainInput& input);
  // After a CR: the LF of a CR LF is part of the line end. Any other byte
  // is the next line's: put back to a file, kept from a pipe.
  void takeLineFeedAfterReturn(PlainInput& input);

  // Bytes, and the marks of what is not a byte.
  enum : int { LineFeedMark = -1, PasteMark = -2 };
  std::deque<int> bytes_;
  std::deque<std::string> pastes_;
  bool lineFeed_ = false;
  // A byte other than a line end came since the last line end.
  bool lineOpen_ = false;
  // The byte read after a CR that the input could not take back, or -1.
  int keptByte_ = -1;
};

}  // namespace detail
}  // namespace host
