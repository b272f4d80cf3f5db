// Output to the console. Where the console acts on the ANSI sequences
// itself (virtual terminal processing, Windows 10 and later), the bytes go
// out as they are. Where it does not (older Windows refuses the mode; wine's
// console takes it and writes the sequences as text), the host carries out
// those the shell writes with the console's own functions: clearing the
// screen or a part of it, erasing in the line, moving the cursor and the
// colours of the select graphic rendition sequence, and the window title
// of an operating system command (ESC ] 0 or 2 ; TEXT BEL). Other sequences
// are left out, operating system commands whole (up to BEL or ESC \).
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// What standard output and error write to, as last looked at: the handle,
// and whether it is a console whose sequences the host carries out.
struct OutputConsole {
  bool known = false;
  HANDLE console = nullptr;
};
OutputConsole outputConsoles[2];

// The console screen buffer a stream writes to when the host carries out
// its sequences, else null.
HANDLE consoleOf(FILE* stream) {
  if (stream != stdout && stream != stderr) return nullptr;
  OutputConsole& known = outputConsoles[stream == stderr ? 1 : 0];
  if (known.known) return known.console;
  known.known = true;
  known.console = nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  if (sequences == Sequences::Unknown)
    sequences = consoleActsOnSequences() ? Sequences::Console : Sequences::Host;
  if (sequences == Sequences::Host) known.console = handle;
  return known.console;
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

// A stream's bytes on their way to a console that does not act on the
// sequences: text goes to the C stream, a sequence is held until it is
// whole, then the stream is flushed and the sequence carried out.
class SequenceWriter {
 public:
  void put(FILE* stream, HANDLE console, char c) {
    switch (state_) {
      case State::Text:
        if (c == '\x1b') state_ = State::Escape;
        else fputc(static_cast<unsigned char>(c), stream);
        return;
      case State::Escape:
        // A sequence other than a control sequence or an operating system
        // command is left out whole.
        state_ = c == '[' ? State::Parameters : c == ']' ? State::Command : State::Text;
        length_ = 0;
        return;
      case State::Command:
        if (c == '\x07') {
          endCommand();
        } else if (c == '\x1b') {
          state_ = State::CommandEscape;
        } else if (length_ + 1 < sizeof command_) {
          command_[length_++] = c;
        }
        return;
      case State::CommandEscape:
        // ESC \ ends the command; any other escape ends it too.
        endCommand();
        return;
      case State::Parameters:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::Text;
          parameters_[length_] = '\0';
          if (!noted_) noteRendition(console);
          std::fflush(stream);
          ConsoleActions(console, rendition_).act(parameters_, c);
        } else if (length_ + 1 < sizeof parameters_) {
          parameters_[length_++] = c;
        }
        return;
    }
  }

 private:
  enum class State { Text, Escape, Parameters, Command, CommandEscape };

  // An operating system command is whole: a window title (0 or 2) is
  // given to the console, every other one is left out.
  void endCommand() {
    state_ = State::Text;
    command_[length_] = '\0';
    if ((command_[0] == '0' || command_[0] == '2') && command_[1] == ';')
      SetConsoleTitleW(detail::widen(command_ + 2).c_str());
  }

  // The colours the console had when the shell first wrote a sequence are
  // its normal ones.
  void noteRendition(HANDLE console) {
    noted_ = true;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info)) rendition_.normal = info.wAttributes;
    rendition_.reset();
  }

  State state_ = State::Text;
  char parameters_[64] = {};
  char command_[1024] = {};
  size_t length_ = 0;
  bool noted_ = false;
  Rendition rendition_;
};

SequenceWriter outputSequences;
SequenceWriter errorSequences;

SequenceWriter& sequencesOf(FILE* stream) { return stream == stderr ? errorSequences : outputSequences; }

}  // namespace

namespace detail {

void forgetOutputConsoles() {
  for (OutputConsole& known : outputConsoles) known.known = false;
}

}  // namespace detail

// Through the console's sequence writer the C stream's error flag tells
// whether a write failed.
bool writeText(FILE* stream, const char* text) {
  HANDLE console = consoleOf(stream);
  if (console == nullptr) return fputs(text, stream) != EOF;
  SequenceWriter& writer = sequencesOf(stream);
  for (const char* p = text; *p != '\0'; ++p) writer.put(stream, console, *p);
  return !ferror(stream);
}

bool writeByte(FILE* stream, char c) {
  HANDLE console = consoleOf(stream);
  if (console == nullptr) return fputc(static_cast<unsigned char>(c), stream) != EOF;
  sequencesOf(stream).put(stream, console, c);
  return !ferror(stream);
}

}  // namespace host
