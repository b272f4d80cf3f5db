#include "base/paths.h"

#include <string>

#include "base/env.h"
#include "platform/host.h"

// The host always offers long names and has no short aliases.
int lfnAvailable() { return 1; }

const char* shortPath(const char* path) { return path; }

int readShortcut(const char*, char* target, int size) {
  if (target != nullptr && size > 0) target[0] = '\0';
  return -1;
}

bool hasWildcard(const char* path) {
  return path != nullptr && findFirstOf(path + host::pathRootPrefix(path), "*?") >= 0;
}

// ---- Path shorthands ---------------------------------------------------------

static bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Constant-initialised: the shell hands its resolver in at start.
static FolderResolver folderResolver = nullptr;

void provideFolderResolver(FolderResolver resolver) { folderResolver = resolver; }

// "~name": the folder's directory, or the text unchanged when it has none.
static const char* expandFolder(String& out, const char* path) {
  int end = 1;
  while (isNameChar(static_cast<unsigned char>(path[end]))) ++end;
  const String* directory =
      folderResolver != nullptr ? folderResolver(String(path + 1, end - 1)) : nullptr;
  if (directory == nullptr) return path;
  out.append(*directory);
  return path + end;
}

// "~" alone or before a non-name character: the home directory.
static const char* expandHome(String& out, const char* path) {
  const char* home = getEnv("HOME");
  if (home == nullptr) home = getEnv("USERPROFILE");
  if (home == nullptr) return path;
  out.append(home);
  return path + 1;
}

// n leading dots (n >= 3) are n - 1 levels of parent directory.
static const char* expandDots(String& out, const char* path) {
  int dots = 0;
  while (path[dots] == '.') ++dots;
  for (int level = 1; level < dots; ++level) {
    if (level > 1) out.append('\\');
    out.append("..");
  }
  return path + dots;
}

void expandPath(String& out, const char* path) {
  if (path == nullptr) return;
  // A path without a tilde or dots in front is normalized as it is.
  if (path[0] != '~' && !(path[0] == '.' && path[1] == '.' && path[2] == '.')) {
    appendNormalizedPath(out, path);
    return;
  }
  String expanded;
  const char* rest = path;
  if (path[0] == '~' && isNameChar(static_cast<unsigned char>(path[1])))
    rest = expandFolder(expanded, path);
  else if (path[0] == '~')
    rest = expandHome(expanded, path);
  else
    rest = expandDots(expanded, path);
  expanded.append(rest);
  appendNormalizedPath(out, expanded.text());
}

// The host's own root of a path at the start of `out`, copied as written.
static int appendPathRoot(String& out, const char* text) {
  if (!out.empty()) return 0;
  const int prefix = host::pathRootPrefix(text);
  for (int i = 0; i < prefix; ++i) out.append(isSeparator(text[i]) ? '\\' : text[i]);
  return prefix;
}

// True when the walk below would copy `text` as it is: it holds no "/",
// no two backslashes in a row and no byte 0xFF (bytes inside a character
// of two are looked at too, which only sends more texts the long way).
static bool normalAsItIs(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '/' || static_cast<unsigned char>(c) == 0xFF || (c == '\\' && p[1] == '\\'))
      return false;
  }
  return true;
}

void appendNormalizedPath(String& out, const char* text) {
  if (text == nullptr) return;
  if (out.empty() && normalAsItIs(text)) {
    out.append(text);
    return;
  }
  int i = appendPathRoot(out, text);
  bool afterSeparator = out.lastChar() == '\\';
  // Characters go over in runs up to a separator, or up to a byte that a
  // String never holds (a character of its own of one byte 0xFF).
  int run = i;
  while (text[i] != '\0') {
    const int size = characterSize(text + i);
    const char c = text[i];
    if (size > 1 || (!isSeparator(c) && static_cast<unsigned char>(c) != 0xFF)) {
      i += size;
      afterSeparator = false;
      continue;
    }
    out.append(text + run, i - run);
    run = ++i;
    const bool separator = isSeparator(c);
    if (separator && !afterSeparator) out.append('\\');
    afterSeparator = separator;
  }
  out.append(text + run, i - run);
}

// The part after the last separator or drive colon.
static const char* lastPart(const char* path) { return path + findLastOf(path, "\\/:") + 1; }

// True for a path that names one entry by its last part as written: no
// wildcard, no separator or drive at the end, and not a device name (the
// host resolves NUL and CON in any directory, existing or not, while a
// search finds only entries).
bool namesOneEntry(const char* path) {
  if (hasWildcard(path)) return false;
  const char* name = lastPart(path);
  return *name != '\0' && compareNoCaseText(name, "nul") != 0 &&
         compareNoCaseText(name, "con") != 0;
}

bool namesNullDevice(const char* path) { return compareNoCaseText(lastPart(path), "nul") == 0; }

// ---- Drive and directory -----------------------------------------------------

char currentDriveLetter() { return host::currentDriveLetter(); }

void selectDrive(int letter) { host::selectDrive(letter); }

int readCurrentDirectory(String& out) {
  std::string directory;
  if (host::currentDirectory(directory) != 0) {
    out.release();
    return 1;
  }
  out.assign(directory.c_str());
  return 0;
}

static bool startsWithDrive(const String& path) {
  char c = path[0];
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && path[1] == ':';
}

int setCurrentDirectory(const char* path) {
  String directory;
  expandPath(directory, path);
  // The drive changes even when the directory change then fails.
  if (startsWithDrive(directory)) selectDrive(directory[0]);
  return host::changeDirectory(directory.text()) == 0 ? 0 : -1;
}

bool namesNetworkPath(const char* path) {
  String expanded;
  expandPath(expanded, path);
  return host::isNetworkPath(expanded.text());
}
