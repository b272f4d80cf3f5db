// Find first / find next over a directory of the system, with the DOS
// long-name wildcard rules (the same on every host: the system's own
// matching would also match the short 8.3 names) and the attribute mask.
#include <wchar.h>

#include <utility>

#include "platform/dir_search.h"
#include "platform/win32/internal.h"
#include "platform/wildcard_match.h"

namespace host {

namespace {

// Adds the entry `name` of `directory` to the search when the mask allows
// it; with `withStatus` its status is read (only for a name that matched).
void addEntry(DirSearch& search, const std::wstring& directory, const std::wstring& wideName,
              std::string name, int attributeMask, bool withStatus) {
  FileInfo info;
  if (withStatus) {
    if (!detail::statFollowing(directory + wideName, info)) return;
    if (!detail::allowedByMask(info.attributes, attributeMask)) return;
  }
  info.name = std::move(name);
  search.entries.push_back(std::move(info));
}

}  // namespace

namespace detail {

DirSearch* startSearch(const char* dosPattern, int attributeMask, bool withStatus, FileInfo& out) {
  if (dosPattern == nullptr) return nullptr;
  std::string directory, namePattern;
  detail::splitDirectory(toHostPath(dosPattern), directory, namePattern);
  const NamePattern pattern(namePattern.c_str());
  std::wstring wideDirectory = detail::widen(directory);
  DirSearch* search = new DirSearch;
  // Each name is matched as it is read. "." and ".." are entries of every
  // directory, even where the system lists none (the root of a drive).
  bool dot = false, dotDot = false;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((wideDirectory + L"*").c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = detail::narrow(data.cFileName, wcslen(data.cFileName));
      dot = dot || name == ".";
      dotDot = dotDot || name == "..";
      if (pattern.matches(name.c_str()))
        addEntry(*search, wideDirectory, data.cFileName, std::move(name), attributeMask, withStatus);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    if (!dot && pattern.matches(".")) addEntry(*search, wideDirectory, L".", ".", attributeMask, withStatus);
    if (!dotDot && pattern.matches(".."))
      addEntry(*search, wideDirectory, L"..", "..", attributeMask, withStatus);
  }
  return detail::startHandingOut(search, out);
}

}  // namespace detail

}  // namespace host
