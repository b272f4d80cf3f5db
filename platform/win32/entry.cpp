// The program's entry on Windows: the command line as the system holds it
// (UTF-16) is handed to the shell's entry function in the shell's code
// page, with the program's full path as its first word (the start-up
// scripts are also looked for in the program's directory).
#include <string>
#include <vector>

#include "platform/win32/internal.h"

// The shell's entry function (shell/main.cpp, built under this name for
// Windows).
int zyxshMain(int argc, char** argv);

int wmain(int argc, wchar_t** argv) {
  host::detail::chooseTextCodePage();
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(host::detail::narrow(argv[i], wcslen(argv[i])));
  std::wstring program(MAX_PATH, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, &program[0], static_cast<DWORD>(program.size()));
  while (length == program.size()) {
    program.assign(program.size() * 2, L'\0');
    length = GetModuleFileNameW(nullptr, &program[0], static_cast<DWORD>(program.size()));
  }
  if (length > 0 && !words.empty()) words[0] = host::detail::narrow(program.data(), length);
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(&word[0]);
  pointers.push_back(nullptr);
  return zyxshMain(argc, pointers.data());
}
