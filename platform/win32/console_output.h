// How the shell's bytes reach a console: in runs of whole characters,
// never a byte at a time, since the console turns each write into its
// characters on its own and would make two halves of one character into
// two wrong ones. The runs know nothing of the console device, so they
// can be tested as data.
#pragma once

#include <string>

namespace host {
namespace detail {

// How many of the `count` bytes are whole characters of the code page: all
// of them, or all but a character cut off at the end (a UTF-8 sequence
// without its last bytes, a lead byte of a double-byte page without its
// trail byte).
int wholeCharacters(const char* bytes, int count, unsigned codePage);

// Where the runs go.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // Text of whole characters; false when the write failed.
  virtual bool text(const char* bytes, int count) = 0;
  // A control sequence ESC "[" parameters final, to be carried out.
  virtual void sequence(const char* parameters, char final) = 0;
  // An operating system command ESC "]" text BEL (or ESC "\\"), to be
  // carried out: the text between.
  virtual void command(const char* text) = 0;
};

// Cuts a stream's bytes into runs for a sink: text as long runs of whole
// characters, and, where the host carries out the control sequences, each
// sequence and operating system command once it is whole (other escape
// sequences are left out). A
// character or a sequence cut off at the end of a write waits for the
// next one.
class ConsoleRuns {
 public:
  // `actOnSequences`: control sequences go to the sink's sequence();
  // otherwise they are text like any other bytes (a console that acts on
  // them itself).
  // `holdText`: the text after the last sequence waits for the next write
  // or flush(), so that bytes written one at a time reach the console as
  // one run; a line end, or HeldMost bytes, send it on.
  bool write(const char* bytes, int count, unsigned codePage, bool actOnSequences, ConsoleSink& sink,
             bool holdText = false);
  // What is held goes to the sink (a character cut off still waits).
  bool flush(unsigned codePage, bool actOnSequences, ConsoleSink& sink);
  bool holding() const { return !held_.empty(); }

  static const int HeldMost = 4096;

 private:
  enum class State { Text, Escape, Parameters, Command, CommandEscape };

  // The sequence byte at `c`: kept, or the end of the sequence.
  void sequenceByte(char c, ConsoleSink& sink);

  State state_ = State::Text;
  std::string parameters_;
  // The start of a character that the last write cut off.
  std::string held_;
};

}  // namespace detail
}  // namespace host
