// The console: its width, the editor's input mode while a line is edited
// (restored on every way out), output with virtual terminal processing,
// and the key stream the DOS console would deliver.
#include <io.h>
#include <stdlib.h>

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

// The modes the console had before the shell changed them.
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
SavedMode inputMode;
// A line is being edited: the input is in the editor's mode.
bool editing = false;

detail::KeyRecordDecoder decoder;
// The DOS key stream decoded but not yet delivered.
detail::KeyStream decodedKeys;

// One byte of standard input (a pipe or a file), -1 at its end.
int readByte() {
  unsigned char byte;
  return _read(0, &byte, 1) == 1 ? byte : -1;
}

// A pipe or a file: its bytes are the keys. One byte at a time, so
// nothing after the line in hand is taken from a program that the line
// starts.
int readPlainKey() { return decodedKeys.plainKey(readByte()); }

// Console events until they make at least one key; -1 when the input has
// ended (the console is gone, or its window was closed).
int readConsoleKey() {
  HANDLE input = inputHandle();
  HANDLE waits[] = {input, detail::hangupEvent()};
  std::vector<int> codes;
  while (codes.empty()) {
    DWORD which = WaitForMultipleObjects(waits[1] != nullptr ? 2 : 1, waits, FALSE, INFINITE);
    if (which != WAIT_OBJECT_0) return -1;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) return -1;
    if (count == 1 && record.EventType == KEY_EVENT) decoder.decode(record.Event.KeyEvent, codes);
  }
  for (int code : codes) decodedKeys.queue(code);
  return decodedKeys.next();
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

void beginLineInput() {
  if (editing) return;
  inputMode.save(inputHandle());
  if (!inputMode.saved) return;
  // Keys one at a time, without echo, without Ctrl-C as a signal (it is
  // the key 03h), with the window's size changes; output as it was.
  DWORD mode = ENABLE_WINDOW_INPUT | (inputMode.mode & (ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE));
  if (inputMode.mode & ENABLE_EXTENDED_FLAGS) mode |= inputMode.mode & ENABLE_QUICK_EDIT_MODE;
  if (SetConsoleMode(inputMode.handle, mode)) editing = true;
}

void endLineInput() {
  if (!editing) return;
  inputMode.restore();
  editing = false;
}

int readConsoleByte() {
  if (!decodedKeys.empty()) return decodedKeys.next();
  if (!editing && !keyboardIsTerminal()) return readPlainKey();
  return readConsoleKey();
}

namespace detail {

void prepareConsole() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  outputMode.save(GetStdHandle(STD_OUTPUT_HANDLE));
  errorMode.save(GetStdHandle(STD_ERROR_HANDLE));
  for (const SavedMode* saved : {&outputMode, &errorMode})
    if (saved->saved)
      SetConsoleMode(saved->handle,
                     saved->mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  atexit(restoreConsole);
}

void restoreConsole() {
  endLineInput();
  outputMode.restore();
  errorMode.restore();
}

NormalConsoleMode::NormalConsoleMode() : wasEditing_(editing) {
  if (wasEditing_) endLineInput();
}

NormalConsoleMode::~NormalConsoleMode() {
  if (wasEditing_) beginLineInput();
}

}  // namespace detail

}  // namespace host
