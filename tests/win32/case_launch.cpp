// case_launch [NAME=VALUE ...] -- PROGRAM [ARGUMENT ...]
// Starts PROGRAM with the environment a case gives it and ends with its
// exit code. A Windows program under wine gets PATH, TEMP, TMP and HOME
// from wine and the system's own variables besides; the launcher takes
// away those a case controls (so they are unset unless the case sets
// them, as in the POSIX build's runs), sets the case's, and passes the
// arguments on exactly (each one quoted as the C library splits them
// again). Ctrl-C reaches the program; the launcher waits on.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Unset unless the case sets them.
const wchar_t* const ControlledVariables[] = {L"PATH", L"TEMP", L"TMP", L"HOME", L"COMSPEC",
                                              L"PATHEXT", L"USERPROFILE"};

BOOL WINAPI ignoreControl(DWORD) { return TRUE; }

// One argument as the C library's command line splitting reads it back.
std::wstring quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

void setVariable(const std::wstring& assignment) {
  size_t equals = assignment.find(L'=');
  if (equals == std::wstring::npos || equals == 0) return;
  std::wstring name = assignment.substr(0, equals);
  std::wstring value = assignment.substr(equals + 1);
  SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetConsoleCtrlHandler(ignoreControl, TRUE);
  for (const wchar_t* name : ControlledVariables) SetEnvironmentVariableW(name, nullptr);
  int i = 1;
  for (; i < argc && std::wcscmp(argv[i], L"--") != 0; ++i) setVariable(argv[i]);
  if (i + 1 >= argc) {
    std::fwprintf(stderr, L"usage: case_launch [NAME=VALUE ...] -- PROGRAM [ARGUMENT ...]\n");
    return 2;
  }
  std::wstring program = argv[i + 1];
  std::wstring line = quoted(program);
  for (int j = i + 2; j < argc; ++j) line += L" " + quoted(argv[j]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fwprintf(stderr, L"case_launch: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
    return 127;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
