// Paths, drives, the current directory and the path shorthands (~, ~name,
// runs of dots).
#pragma once

#include "base/string.h"

int lfnAvailable();
const char* shortPath(const char* path);

// Appends the expanded path (~, ~name, ...) to `out`, separators normalised.
void expandPath(String& out, const char* path);
// The directory a "~name" folder stands for, or null when the name is no
// folder: what the shell's folder table holds, handed in at start.
typedef const String* (*FolderResolver)(const String& name);
void provideFolderResolver(FolderResolver resolver);
// Appends text with every run of "/" and "\" turned into one "\"; at the
// start of `out` the host's own root of a path ("\\?\", the "\\" of a
// network path) stays as it is, its "/" made "\".
void appendNormalizedPath(String& out, const char* text);
// A "*" or "?" in the path, after the host's own root ("\\?\C:\dir"
// is no pattern).
bool hasWildcard(const char* path);
// Shortcut files are never followed: always an empty target and -1.
int readShortcut(const char* path, char* target, int size);

char currentDriveLetter();
void selectDrive(int letter);
// True when the path's last part is NUL (any case): the null device, in
// whatever directory it is written.
bool namesNullDevice(const char* path);
// True for a path that names one entry by its last part as written: no
// wildcard, no separator or drive at the end, and not a device name.
bool namesOneEntry(const char* path);
// 0 with the current directory ("C:\DIR") in `out`.
int readCurrentDirectory(String& out);
// 0 on success, non-zero on failure (always for a network path).
int setCurrentDirectory(const char* path);
// The path, expanded, is a network path ("\\server\share"): one that
// can never be the current directory.
bool namesNetworkPath(const char* path);
