/*
 * Turns a DOS command line into one an interpreter can be started with, and finds the file that a
 * program name stands for. interpreterLine puts the quoted interpreter first, then picks by isCmd
 * between the line rewritten by cmdCommandLine and the line unchanged. findProgram builds
 * candidate paths and has findWithExtensions test them on the disk, so its answer depends on the
 * current directory. The functions share no state and may be called in any order.
 */
#include "platform/win32/command_line.h"

#include <io.h>

#include <cstring>

#include "platform/text.h"
#include "platform/win32/internal.h"

namespace host {
namespace detail {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `suffix` must be given in lower case.
bool endsWithNoCase(const std::string& text, const char* suffix) {
  size_t length = std::char_traits<char>::length(suffix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (lower(text[text.size() - length + i]) != suffix[i]) return false;
  return true;
}

// The file name after the last separator, walking characters.
std::string baseName(const std::string& path) {
  std::string directory, name;
  splitDirectory(path, directory, name);
  return name;
}

// The last character is a separator (not a trail byte equal to one).
bool endsWithSeparator(const std::string& path) {
  std::string directory, name;
  splitDirectory(path, directory, name);
  return name.empty() && !directory.empty() && directory.back() != ':';
}

// What cmd.exe acts on outside double quotes, and a caret before it stops.
bool hasOwnCaret(char c) { return c != '\0' && std::strchr("&|<>^()", c) != nullptr; }

// Looks at the file name alone, so the dot in "a.b\prog" does not count, while the one in "prog."
// does.
bool hasExtension(const std::string& name) { return baseName(name).find('.') != std::string::npos; }

bool isRegularFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The elements of a ";" list, empty ones left out.
std::vector<std::string> listElements(const char* list) {
  std::vector<std::string> out;
  std::string text = list != nullptr ? list : "";
  size_t start = 0;
  // "a;;b" gives "a" at 0, nothing at 2 and "b" at 3; `start` then becomes 5, past the size of 4,
  // which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// `candidate` as it is when it names an extension, else with each one.
bool findWithExtensions(const std::string& candidate, const std::vector<std::string>& extensions,
                        std::string& found) {
  if (hasExtension(candidate)) {
    found = candidate;
    return isRegularFile(found);
  }
  // The first extension that fits wins, so the list's order matters. On failure `found` still
  // holds the last path tried: go by the result.
  for (const std::string& extension : extensions) {
    found = candidate + extension;
    if (isRegularFile(found)) return true;
  }
  return false;
}

}  // namespace

std::string quotedProgram(const std::string& path) {
  if (!path.empty() && path.find_first_of(" \t") == std::string::npos) return path;
  return "\"" + path + "\"";
}

bool isCmd(const std::string& path) {
  std::string name = baseName(path);
  for (char& c : name) c = lower(c);
  return name == "cmd.exe" || name == "cmd";
}

std::string cmdCommandLine(const std::string& dosLine) {
  std::string out;
  bool quoted = false;
  for (const char* p = dosLine.c_str(); *p != '\0';) {
    const int size = characterSize(p);
    const char c = *p;
    if (c == '"') quoted = !quoted;
    if (size == 1 && !quoted && hasOwnCaret(c)) out += '^';
    out.append(p, size);
    p += size;
    // `c` is the character just copied, `p` already stands on the next. "%A% &" becomes "%^A% ^&".
    // In "%&" the "&" brings its own caret on the next round; a second one here would give "%^^&",
    // where the carets pair up and the "&" acts.
    if (c == '%' && !quoted && *p != '\0' && !hasOwnCaret(*p) && std::strchr(" \t\"", *p) == nullptr)
      out += '^';
  }
  return out;
}

std::string interpreterLine(const std::string& interpreter, const std::string& dosLine) {
  std::string program = quotedProgram(interpreter);
  if (isCmd(interpreter)) return program + " /v:off /s /c \"" + cmdCommandLine(dosLine) + "\"";
  return program + " /c " + dosLine;
}

bool isBatchFile(const std::string& path) {
  return endsWithNoCase(path, ".bat") || endsWithNoCase(path, ".cmd");
}

std::string findProgram(const std::string& name, const char* path, const char* extensions) {
  std::vector<std::string> suffixes = listElements(extensions != nullptr ? extensions : ".com;.exe;.bat;.cmd");
  std::string found;
  std::string directory, file;
  splitDirectory(name, directory, file);
  // A name with a directory never falls through to the search along `path`.
  if (!directory.empty()) return findWithExtensions(name, suffixes, found) ? found : std::string();
  if (findWithExtensions(name, suffixes, found)) return found;
  for (std::string element : listElements(path)) {
    // An element such as "C:" gets a backslash too, so the search looks in the drive's root, not
    // its current directory.
    if (!endsWithSeparator(element)) element += '\\';
    if (findWithExtensions(element + name, suffixes, found)) return found;
  }
  return std::string();
}

}  // namespace detail
}  // namespace host
