// Find first / find next over a directory of the system, with the DOS
// long-name wildcard rules (the same on every host: the system's own
// matching would also match the short 8.3 names) and the attribute mask.
#include <algorithm>

#include "platform/dir_search.h"
#include "platform/win32/internal.h"

namespace host {

namespace {

// Names in the directory, "." and ".." always among them (the root of a
// drive has neither), in the order the system gives them.
std::vector<std::wstring> listNames(const std::wstring& directory) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((directory + L"*").c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileW(find, &data));
  FindClose(find);
  for (const wchar_t* dots : {L".", L".."})
    if (std::find(names.begin(), names.end(), dots) == names.end()) names.push_back(dots);
  return names;
}

}  // namespace

namespace detail {

DirSearch* startSearch(const char* dosPattern, int attributeMask, bool withStatus, FileInfo& out) {
  if (dosPattern == nullptr) return nullptr;
  std::string directory, namePattern;
  detail::splitDirectory(toHostPath(dosPattern), directory, namePattern);
  std::wstring wideDirectory = detail::widen(directory);
  DirSearch* search = new DirSearch;
  for (const std::wstring& wideName : listNames(wideDirectory)) {
    std::string name = detail::narrow(wideName);
    if (!wildcardMatch(namePattern.c_str(), name.c_str())) continue;
    FileInfo info;
    if (withStatus) {
      if (!detail::statFollowing(wideDirectory + wideName, info)) continue;
      if (!detail::allowedByMask(info.attributes, attributeMask)) continue;
    }
    info.name = name;
    search->entries.push_back(info);
  }
  return detail::startHandingOut(search, out);
}

}  // namespace detail

}  // namespace host
