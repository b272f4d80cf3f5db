// What the shell needs of its host before anything else runs.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include "platform/text.h"
#include "platform/win32/internal.h"

namespace host {

namespace {

// A standard handle that was closed when the shell started gets the null
// device; otherwise the first file the shell opens would take its number
// and become that standard stream.
void openClosedStandardHandles() {
  for (int handle = 0; handle <= 2; ++handle) {
    intptr_t system = _get_osfhandle(handle);
    if (system != -1 && system != -2) continue;
    int null = _wopen(L"NUL", (handle == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (null >= 0 && null != handle) {
      _dup2(null, handle);
      _close(null);
    }
  }
}

}  // namespace

bool startupScriptInCurrentDirectory() { return true; }

// The entry function put the program's full path into argv[0].
std::string programDirectory(const char* argv0) {
  const char* last = nullptr;
  for (const char* p = argv0; *p != '\0'; p += characterSize(p))
    if (*p == '\\' || *p == '/' || *p == ':') last = p;
  return last != nullptr ? std::string(argv0, static_cast<size_t>(last - argv0)) : std::string();
}

void initHost() {
  openClosedStandardHandles();
  // LF is written as LF and CR LF as CR LF, as on every host; reading in
  // text mode is the shell's own (readTextByte, readTextLine).
  _fmode = _O_BINARY;
  for (int handle = 0; handle <= 2; ++handle) _setmode(handle, _O_BINARY);
  detail::chooseTextCodePage();
  // Temporary files must never land in the root directory.
  if (getEnv("TEMP") == nullptr && getEnv("TMP") == nullptr) {
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length > 0 && length <= MAX_PATH) {
      if (length > 3 && temp[length - 1] == L'\\') temp[length - 1] = L'\0';
      SetEnvironmentVariableW(L"TEMP", temp);
    }
  }
  detail::installControlHandler();
  detail::prepareConsole();
}

namespace detail {

namespace {

bool pageFromConsole = false;

}  // namespace

void chooseTextCodePage() {
  pageFromConsole = true;
  // The console shows the shell's bytes in its output code page; without
  // a console the system's ANSI code page is the text of files and pipes.
  unsigned page = GetConsoleOutputCP();
  if (page == 0) page = GetACP();
  if (page != textCodePage()) useTextCodePage(page);
}

void followConsoleCodePage() {
  if (pageFromConsole) chooseTextCodePage();
}

}  // namespace detail
}  // namespace host
