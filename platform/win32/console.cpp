// The console: its width, the editor's input mode while a line is edited
// (restored on every way out), output with virtual terminal processing,
// and the key codes of the console's key events.
#include <io.h>
#include <stdlib.h>

#include <atomic>
#include <vector>

#include "platform/key_stream.h"
#include "platform/win32/internal.h"
#include "platform/win32/key_records.h"

namespace host {

namespace {

HANDLE inputHandle() { return GetStdHandle(STD_INPUT_HANDLE); }

bool isConsole(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The mode of a console handle that the shell keeps: the one it had when
// the shell looked.
struct SavedMode {
  HANDLE handle = nullptr;
  DWORD mode = 0;
  bool saved = false;

  void save(HANDLE console) {
    DWORD now;
    if (!isConsole(console, now)) return;
    handle = console;
    mode = now;
    saved = true;
  }
  void restore() const {
    if (saved) SetConsoleMode(handle, mode);
  }
};

SavedMode outputMode;
SavedMode errorMode;
// The input's normal mode: see NormalConsoleMode.
SavedMode inputMode;
// A line is being edited: the input is in the editor's mode.
bool editing = false;
// `editing`, for the control handler's thread.
std::atomic<bool> editingLine{false};
// Set by the control handler for a Ctrl-C that came as an event while a
// line is edited: the key reader delivers it as the key.
HANDLE ctrlCKeyEvent = nullptr;
const int CtrlCKey = 0x03;

void setEditing(bool on) {
  editing = on;
  editingLine.store(on);
}
// The window's size changed while a line was edited (see takeConsoleChanges).
bool consoleResized = false;

detail::KeyRecordDecoder decoder;
// Key codes decoded but not yet delivered.
detail::KeyStream decodedKeys;

// Standard input as a pipe or a file, through the C library's handle (in
// binary mode). A byte taken after a CR goes back to a file by a seek.
class PlainKeyboard : public detail::PlainInput {
 public:
  int readByte() override {
    unsigned char byte;
    if (endRequested()) return -1;
    return _read(0, &byte, 1) == 1 ? byte : -1;
  }
  bool unreadByte() override {
    if (GetFileType(inputHandle()) != FILE_TYPE_DISK) return false;
    return _lseeki64(0, -1, SEEK_CUR) >= 0;
  }
};

int readPlainKey() {
  PlainKeyboard input;
  return decodedKeys.plainKey(input);
}

// What the decoder gave goes to the key stream, a paste with its text.
void queueDecoded(std::vector<int>& codes) {
  for (int code : codes) {
    if (code == detail::PasteEnded) decodedKeys.queuePaste(decoder.takePaste());
    else decodedKeys.queue(code);
  }
  codes.clear();
}

// Console events until they make at least one key; -1 when the input has
// ended (the console is gone, or the shell was asked to end), ConsoleChanged
// when the window's size changed while a line is edited (a lead byte that
// waits for its trail is kept).
int readKeyEvents() {
  HANDLE input = inputHandle();
  std::vector<HANDLE> waits = {input};
  for (HANDLE event : {detail::endRequestEvent(), ctrlCKeyEvent})
    if (event != nullptr) waits.push_back(event);
  std::vector<int> codes;
  while (decodedKeys.empty()) {
    if (endRequested()) return -1;
    // An open sequence waits a little for its rest (see KeyDecoder).
    int wait = decoder.wait();
    DWORD which = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE,
                                         wait < 0 ? INFINITE : static_cast<DWORD>(wait));
    if (which == WAIT_TIMEOUT) {
      decoder.expire(codes);
      queueDecoded(codes);
      continue;
    }
    if (endRequested()) return -1;
    if (which >= WAIT_OBJECT_0 + waits.size()) return decodedKeys.endOfInput();
    if (waits[which - WAIT_OBJECT_0] == ctrlCKeyEvent) {
      decodedKeys.queue(CtrlCKey);
      continue;
    }
    if (which != WAIT_OBJECT_0) return decodedKeys.endOfInput();
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) return decodedKeys.endOfInput();
    if (count != 1) continue;
    if (record.EventType == KEY_EVENT) {
      decoder.decode(record.Event.KeyEvent, codes);
      queueDecoded(codes);
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && editing) {
      consoleResized = true;
      return ConsoleChanged;
    }
  }
  return decodedKeys.next();
}

// The editor's input mode: keys one at a time, without echo, without
// Ctrl-C as a signal (it is the key 03h), with the window's size changes;
// insert and quick-edit as the normal mode has them.
DWORD editorMode(DWORD normal) {
  DWORD mode = ENABLE_WINDOW_INPUT | (normal & (ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE));
  if (normal & ENABLE_EXTENDED_FLAGS) mode |= normal & ENABLE_QUICK_EDIT_MODE;
  return mode;
}

// The editor's mode with virtual terminal input where the console offers
// it: every key then comes as the sequence a terminal sends (see
// KeyRecordDecoder). Before Windows 10 the console refuses that mode.
bool setEditorMode(HANDLE console, DWORD normal) {
  return SetConsoleMode(console, editorMode(normal) | ENABLE_VIRTUAL_TERMINAL_INPUT) ||
         SetConsoleMode(console, editorMode(normal));
}

}  // namespace

int screenWidth() {
  const int DefaultWidth = 80;
  for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(which), &info)) {
      int width = info.srWindow.Right - info.srWindow.Left + 1;
      if (width > 0) return width;
    }
  }
  return DefaultWidth;
}

bool keyboardIsTerminal() {
  DWORD mode;
  return isConsole(inputHandle(), mode);
}

bool screenIsTerminal() {
  DWORD mode;
  return isConsole(GetStdHandle(STD_OUTPUT_HANDLE), mode);
}

void beginLineInput() {
  consoleResized = false;
  if (editing) return;
  if (!inputMode.saved) inputMode.save(inputHandle());
  if (!inputMode.saved) return;
  if (setEditorMode(inputMode.handle, inputMode.mode)) setEditing(true);
}

void endLineInput() {
  if (!editing) return;
  inputMode.restore();
  setEditing(false);
  // A Ctrl-C that came as the line ended was meant for that line.
  if (ctrlCKeyEvent != nullptr) ResetEvent(ctrlCKeyEvent);
}

int readConsoleKey() {
  detail::flushConsoleOutput();
  if (!decodedKeys.empty()) return decodedKeys.next();
  if (!editing && !keyboardIsTerminal()) return readPlainKey();
  return readKeyEvents();
}

// Keys decoded and not delivered, or a key press among the console events
// not yet read (of a paste, say). The release that follows every press
// makes no key, so it must not count: the line would wait undrawn.
bool consoleInputWaiting() {
  if (!decodedKeys.empty()) return true;
  if (!editing) return false;
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!PeekConsoleInputW(inputHandle(), records, 64, &count)) return false;
  for (DWORD i = 0; i < count; ++i) {
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    if (records[i].EventType == KEY_EVENT && key.bKeyDown && !detail::isModifierKey(key.wVirtualKeyCode))
      return true;
  }
  return false;
}

// The console's key events carry no paste marks: a paste arrives as keys.
std::string takePastedText() { return decodedKeys.takePaste(); }

bool enterWasLineFeed() { return decodedKeys.enterWasLineFeed(); }

// The editor asks after a resize whether the terminal moved its rows;
// the console keeps its rows where they were.
int askCursorColumn() { return -1; }

int takeConsoleChanges() {
  int changes = consoleResized ? ConsoleResized : 0;
  consoleResized = false;
  return changes;
}

namespace detail {

void prepareConsole() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  ctrlCKeyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  inputMode.save(inputHandle());
  outputMode.save(GetStdHandle(STD_OUTPUT_HANDLE));
  errorMode.save(GetStdHandle(STD_ERROR_HANDLE));
  for (const SavedMode* saved : {&outputMode, &errorMode})
    if (saved->saved)
      SetConsoleMode(saved->handle,
                     saved->mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  atexit(restoreConsole);
  // Run before restoreConsole (the later one first).
  atexit(flushConsoleOutput);
}

void restoreConsole() {
  endLineInput();
  outputMode.restore();
  errorMode.restore();
}

bool ctrlCAsKey() {
  if (!editingLine.load() || ctrlCKeyEvent == nullptr) return false;
  SetEvent(ctrlCKeyEvent);
  return true;
}

NormalConsoleMode::NormalConsoleMode() : wasEditing_(editing) {
  if (wasEditing_) endLineInput();
}

NormalConsoleMode::~NormalConsoleMode() {
  if (wasEditing_) beginLineInput();
}

void NormalConsoleMode::programEnded(DWORD exitCode) {
  if (!inputMode.saved) return;
  if (killedByException(exitCode)) inputMode.restore();
  else inputMode.save(inputMode.handle);
}

}  // namespace detail

}  // namespace host
