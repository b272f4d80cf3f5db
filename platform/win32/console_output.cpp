// Output to the console: in runs of whole characters, turned into UTF-16
// and written with WriteConsoleW (see console_output.h). Where the console
// acts on the ANSI sequences itself (virtual terminal processing, Windows
// 10 and later), they go out with the text. Where it does not (older Windows refuses the mode; wine's
// console takes it and writes the sequences as text), the host carries out
// those the shell writes with the console's own functions: clearing the
// screen or a part of it, erasing in the line, moving the cursor and the
// colours of the select graphic rendition sequence, and the window title
// of an operating system command (ESC ] 0 or 2 ; TEXT BEL). Other
// sequences are left out, operating system commands whole.
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/console_output.h"
#include "platform/win32/internal.h"

namespace host {

namespace {

// The console acts on the sequences itself: a screen buffer of its own,
// never shown, is given the mode and a sequence, and the cursor must not
// have moved.
bool consoleActsOnSequences() {
  HANDLE probe = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  bool acts = SetConsoleMode(probe, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
              WriteConsoleW(probe, L"\x1b[m", 3, &written, nullptr) &&
              GetConsoleScreenBufferInfo(probe, &info) && info.dwCursorPosition.X == 0;
  CloseHandle(probe);
  return acts;
}

// Whether the sequences must be carried out by the host: decided once, at
// the first output to a console.
enum class Sequences { Unknown, Console, Host };
Sequences sequences = Sequences::Unknown;

// What standard output and error write to, as last looked at: the
// console, if it is one, and whether the host carries out its sequences.
struct OutputConsole {
  bool known = false;
  HANDLE console = nullptr;
  bool hostActs = false;
};
OutputConsole outputConsoles[2];

OutputConsole& knownConsole(FILE* stream) { return outputConsoles[stream == stderr ? 1 : 0]; }

// The console a standard stream writes to, else null.
HANDLE consoleOf(FILE* stream) {
  if (stream != stdout && stream != stderr) return nullptr;
  OutputConsole& known = knownConsole(stream);
  if (known.known) return known.console;
  known.known = true;
  known.console = nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  if (sequences == Sequences::Unknown)
    sequences = consoleActsOnSequences() ? Sequences::Console : Sequences::Host;
  known.console = handle;
  known.hostActs = sequences == Sequences::Host;
  return handle;
}

// ANSI colour numbers (red 1, green 2, blue 4) in the console's bits.
WORD consoleColour(int ansi) {
  return static_cast<WORD>(((ansi & 1) ? FOREGROUND_RED : 0) | ((ansi & 2) ? FOREGROUND_GREEN : 0) |
                           ((ansi & 4) ? FOREGROUND_BLUE : 0));
}

// The select graphic rendition state, turned into console attributes.
struct Rendition {
  WORD normal = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;  // as the console had it
  WORD foreground = 7, background = 0;                              // console bits, intensity in
  bool reverse = false;

  void reset() {
    foreground = normal & 0x0F;
    background = (normal >> 4) & 0x0F;
    reverse = false;
  }
  WORD attributes() const {
    WORD fore = reverse ? background : foreground;
    WORD back = reverse ? foreground : background;
    return static_cast<WORD>((normal & ~0xFF) | fore | (back << 4));
  }
  // Parameters from `at`; extended colours (38 and 48 with 5;n or 2;r;g;b)
  // take the palette's first sixteen and leave the rest.
  void apply(const int* values, int count) {
    for (int i = 0; i < count; ++i) {
      int v = values[i];
      if (v == 0) reset();
      else if (v == 1) foreground |= FOREGROUND_INTENSITY;
      else if (v == 22) foreground &= ~FOREGROUND_INTENSITY;
      else if (v == 7) reverse = true;
      else if (v == 27) reverse = false;
      else if (v >= 30 && v <= 37) foreground = (foreground & FOREGROUND_INTENSITY) | consoleColour(v - 30);
      else if (v == 39) foreground = (foreground & FOREGROUND_INTENSITY) | (normal & 0x07);
      else if (v >= 40 && v <= 47) background = consoleColour(v - 40);
      else if (v == 49) background = (normal >> 4) & 0x0F;
      else if (v >= 90 && v <= 97) foreground = FOREGROUND_INTENSITY | consoleColour(v - 90);
      else if (v >= 100 && v <= 107) background = FOREGROUND_INTENSITY | consoleColour(v - 100);
      else if ((v == 38 || v == 48) && i + 1 < count) i += extendedColour(v == 38, values + i + 1, count - i - 1);
    }
  }
  // The parameters an extended colour took after its 38 or 48.
  int extendedColour(bool fore, const int* values, int count) {
    if (values[0] == 2) return count < 4 ? count : 4;
    if (values[0] != 5 || count < 2) return 1;
    int index = values[1];
    if (index < 16) {
      WORD colour = static_cast<WORD>(consoleColour(index & 7) | (index >= 8 ? FOREGROUND_INTENSITY : 0));
      (fore ? foreground : background) = colour;
    }
    return 2;
  }
};

// Carries out one control sequence: ESC "[", `parameters`, `final`.
class ConsoleActions {
 public:
  ConsoleActions(HANDLE console, Rendition& rendition) : console_(console), rendition_(rendition) {}

  void act(const char* parameters, char final) {
    if (!GetConsoleScreenBufferInfo(console_, &info_)) return;
    count_ = 0;
    for (const char* p = parameters; *p != '\0' && count_ < MaxValues;) {
      values_[count_++] = std::atoi(p);
      const char* next = std::strchr(p, ';');
      if (next == nullptr) break;
      p = next + 1;
    }
    switch (final) {
      case 'm': rendition_.apply(values_, count_ > 0 ? count_ : 1); setAttributes(); break;
      case 'J': eraseInDisplay(value(0, 0)); break;
      case 'K': eraseInLine(value(0, 0)); break;
      case 'H': case 'f': moveTo(info_.srWindow.Top + value(0, 1) - 1, info_.srWindow.Left + value(1, 1) - 1); break;
      case 'A': moveTo(cursor().Y - value(0, 1), cursor().X); break;
      case 'B': moveTo(cursor().Y + value(0, 1), cursor().X); break;
      case 'C': moveTo(cursor().Y, cursor().X + value(0, 1)); break;
      case 'D': moveTo(cursor().Y, cursor().X - value(0, 1)); break;
      case 'G': moveTo(cursor().Y, info_.srWindow.Left + value(0, 1) - 1); break;
      default: break;
    }
  }

 private:
  static const int MaxValues = 16;

  // The parameter at `index`, `otherwise` when it is missing or 0 where 0
  // is no count.
  int value(int index, int otherwise) const {
    if (index >= count_) return otherwise;
    int v = values_[index];
    return v == 0 && otherwise == 1 ? 1 : v;
  }
  COORD cursor() const { return info_.dwCursorPosition; }

  void setAttributes() { SetConsoleTextAttribute(console_, rendition_.attributes()); }

  void moveTo(int row, int column) {
    const SMALL_RECT& window = info_.srWindow;
    COORD at;
    at.Y = static_cast<SHORT>(row < window.Top ? window.Top : row > window.Bottom ? window.Bottom : row);
    at.X = static_cast<SHORT>(column < 0 ? 0 : column >= info_.dwSize.X ? info_.dwSize.X - 1 : column);
    SetConsoleCursorPosition(console_, at);
  }

  // Blanks `length` cells from `from` on, in the colours of now.
  void blank(COORD from, DWORD length) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(console_, L' ', length, from, &done);
    FillConsoleOutputAttribute(console_, rendition_.attributes(), length, from, &done);
  }

  DWORD offset(COORD at) const { return static_cast<DWORD>(at.Y) * info_.dwSize.X + at.X; }

  // 0: from the cursor to the end; 1: from the start to the cursor; 2: all,
  // and the cursor goes home, as the DOS ANSI driver does.
  void eraseInDisplay(int which) {
    const COORD origin = {0, 0};
    const DWORD cells = static_cast<DWORD>(info_.dwSize.X) * info_.dwSize.Y;
    if (which == 0) blank(cursor(), cells - offset(cursor()));
    else if (which == 1) blank(origin, offset(cursor()) + 1);
    else if (which == 2) {
      blank(origin, cells);
      SetConsoleCursorPosition(console_, origin);
    }
  }

  void eraseInLine(int which) {
    COORD start = {0, cursor().Y};
    const DWORD width = static_cast<DWORD>(info_.dwSize.X);
    if (which == 0) blank(cursor(), width - cursor().X);
    else if (which == 1) blank(start, static_cast<DWORD>(cursor().X) + 1);
    else if (which == 2) blank(start, width);
  }

  HANDLE console_;
  Rendition& rendition_;
  CONSOLE_SCREEN_BUFFER_INFO info_{};
  int values_[MaxValues] = {};
  int count_ = 0;
};

// One standard stream's way to its console: text as UTF-16 through
// WriteConsoleW, so the console's own code page plays no part, and the
// sequences the host carries out.
class ConsoleWriter : public detail::ConsoleSink {
 public:
  void attach(FILE* stream, HANDLE console) {
    stream_ = stream;
    console_ = console;
  }
  detail::ConsoleRuns runs;

  bool text(const char* bytes, int count) override {
    // What the C stream holds goes first.
    std::fflush(stream_);
    std::wstring wide = detail::widen(bytes, count);
    DWORD written = 0;
    if (!wide.empty() && !WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
      detail::setErrnoFromLastError();
      return false;
    }
    return true;
  }

  void sequence(const char* parameters, char final) override {
    if (!noted_) noteRendition();
    std::fflush(stream_);
    ConsoleActions(console_, rendition_).act(parameters, final);
  }

  // A window title (0 or 2) goes to the console; every other command (the
  // prompt marks, the current directory) is left out.
  void command(const char* text) override {
    if ((text[0] == '0' || text[0] == '2') && text[1] == ';') SetConsoleTitleW(detail::widen(text + 2).c_str());
  }

 private:
  // The colours the console had when the shell first wrote a sequence are
  // its normal ones.
  void noteRendition() {
    noted_ = true;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console_, &info)) rendition_.normal = info.wAttributes;
    rendition_.reset();
  }

  FILE* stream_ = nullptr;
  HANDLE console_ = nullptr;
  bool noted_ = false;
  Rendition rendition_;
};

ConsoleWriter consoleWriters[2];

// What a stream's writer holds goes to its console.
bool flushWriter(int which) {
  ConsoleWriter& writer = consoleWriters[which];
  if (!writer.runs.holding()) return true;
  return writer.runs.flush(detail::textCodePage(), outputConsoles[which].hostActs, writer);
}

// The bytes for a console, in runs; `hold` as ConsoleRuns::write. What the
// other standard stream holds comes out first, so the two keep their
// order on the screen.
bool writeToConsole(FILE* stream, HANDLE console, const char* bytes, int count, bool hold) {
  const int which = stream == stderr ? 1 : 0;
  flushWriter(1 - which);
  ConsoleWriter& writer = consoleWriters[which];
  writer.attach(stream, console);
  return writer.runs.write(bytes, count, detail::textCodePage(), knownConsole(stream).hostActs, writer, hold);
}

}  // namespace

namespace detail {

void flushConsoleOutput() {
  flushWriter(0);
  flushWriter(1);
}

void forgetOutputConsoles() {
  flushConsoleOutput();
  for (OutputConsole& known : outputConsoles) known.known = false;
}

}  // namespace detail

bool writeText(FILE* stream, const char* text) {
  HANDLE console = consoleOf(stream);
  if (console == nullptr) return fputs(text, stream) != EOF;
  return writeToConsole(stream, console, text, static_cast<int>(std::strlen(text)), false);
}

bool writeByte(FILE* stream, char c) {
  HANDLE console = consoleOf(stream);
  if (console == nullptr) return fputc(static_cast<unsigned char>(c), stream) != EOF;
  // The editor draws a line a byte at a time: held, they go out together.
  return writeToConsole(stream, console, &c, 1, true);
}

namespace detail {

namespace {

// A UTF-8 sequence cut off at the end: its lead byte is among the last
// four bytes and asks for more bytes than follow it.
int wholeUtf8(const char* bytes, int count) {
  for (int back = 1; back <= 4 && back <= count; ++back) {
    const auto c = static_cast<unsigned char>(bytes[count - back]);
    if ((c & 0xC0) == 0x80) continue;
    int length = c >= 0xF5 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? count - back : count;
  }
  return count;
}

}  // namespace

int wholeCharacters(const char* bytes, int count, unsigned codePage) {
  if (codePage == CP_UTF8) return wholeUtf8(bytes, count);
  if (encodingOfCodePage(codePage) != TextEncoding::ShiftJis) return count;
  // A trail byte may look like a lead byte: the walk starts at the start.
  for (int i = 0; i < count; ++i) {
    if (!IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i]))) continue;
    if (i + 1 == count) return i;
    ++i;
  }
  return count;
}

bool ConsoleRuns::write(const char* bytes, int count, unsigned codePage, bool actOnSequences,
                        ConsoleSink& sink, bool holdText) {
  std::string joined;
  if (!held_.empty()) {
    joined = held_;
    joined.append(bytes, static_cast<size_t>(count));
    held_.clear();
    bytes = joined.data();
    count = static_cast<int>(joined.size());
  }
  bool written = true;
  int run = 0;  // where the text run in hand starts
  for (int i = 0; i < count && (actOnSequences || state_ != State::Text); ++i) {
    if (state_ != State::Text) {
      sequenceByte(bytes[i], sink);
      run = i + 1;
    } else if (bytes[i] == '\x1b') {
      if (i > run) written = sink.text(bytes + run, i - run) && written;
      state_ = State::Escape;
      run = i + 1;
    }
  }
  if (state_ != State::Text || run == count) return written;
  if (holdText && count - run < HeldMost && bytes[count - 1] != '\n') {
    held_.assign(bytes + run, static_cast<size_t>(count - run));
    return written;
  }
  int whole = wholeCharacters(bytes + run, count - run, codePage);
  if (whole > 0) written = sink.text(bytes + run, whole) && written;
  held_.assign(bytes + run + whole, static_cast<size_t>(count - run - whole));
  return written;
}

bool ConsoleRuns::flush(unsigned codePage, bool actOnSequences, ConsoleSink& sink) {
  if (held_.empty()) return true;
  std::string text;
  text.swap(held_);
  return write(text.data(), static_cast<int>(text.size()), codePage, actOnSequences, sink);
}

void ConsoleRuns::sequenceByte(char c, ConsoleSink& sink) {
  if (state_ == State::Escape) {
    // A sequence other than a control sequence or an operating system
    // command is left out whole.
    state_ = c == '[' ? State::Parameters : c == ']' ? State::Command : State::Text;
    parameters_.clear();
  } else if (state_ == State::CommandEscape || (state_ == State::Command && c == '\x07')) {
    // BEL or ESC "\\" ends the command; so does any other escape.
    state_ = State::Text;
    sink.command(parameters_.c_str());
  } else if (state_ == State::Command) {
    if (c == '\x1b') state_ = State::CommandEscape;
    else if (parameters_.size() < 1023) parameters_ += c;
  } else if (c >= 0x40 && c <= 0x7E) {
    state_ = State::Text;
    sink.sequence(parameters_.c_str(), c);
  } else if (parameters_.size() < 63) {
    parameters_ += c;
  }
}

}  // namespace detail

}  // namespace host
