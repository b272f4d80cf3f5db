// The history kept between runs in the file named by the option "savehist".
#pragma once

#include <string>

#include "base/string.h"
#include "editor/history.h"
#include "platform/host.h"

class HistoryFile {
 public:
  // Appends the lines of the file "savehist" names, when the option is
  // set, to the history; the C library's message when it cannot be read.
  // A relative name is taken from the current directory now, for the
  // save as well. Only a regular file of the user's own is read (through
  // the user's own links only); anything else is said once and never used,
  // and the null device (NUL) means: keep no history.
  void load(History& history);
  // Writes the history to the file "savehist" names, when set: the last
  // "histfilesize" entries (all for 0 or a text that is not a number, none
  // for a negative number), each followed by CR LF. The file is replaced
  // whole and readable by the user alone, so a failed save leaves it as it
  // was. When another shell wrote the file since it was loaded, its lines
  // are kept and this shell's own new lines follow them. 0, or -1 after a
  // message on standard error (for a file the history may not use, only
  // when the load did not say so already).
  int save(const History& history);

 private:
  // The file a "savehist" value names: a relative name joined to the
  // directory of the load.
  String pathOf(const char* option) const;
  // Whether the history may read and replace the file at `name`; `target`
  // receives the path of the file itself. What it may not use is said
  // once per name.
  bool usable(const String& name, std::string& target);
  // True when the file `name` is the one loaded and has changed since.
  bool changedSinceLoad(const String& name) const;

  String startDirectory;  // empty until the load
  String refusedName;     // the last name said to be unusable
  String loadedName;      // empty when "savehist" was not set at the load
  host::FileStamp loadedStamp;
  int loadedCount = 0;
};
