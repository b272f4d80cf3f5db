// The history kept between runs in the file named by the option "savehist".
#pragma once

#include "base/string.h"
#include "editor/history.h"
#include "platform/host.h"

class HistoryFile {
 public:
  // Appends the lines of the file "savehist" names, when the option is
  // set, to the history; the C library's message when it cannot be read.
  void load(History& history);
  // Writes the history to the file "savehist" names, when set: the last
  // "histfilesize" entries (all for 0 or a text that is not a number, none
  // for a negative number), each followed by CR LF. The file is replaced
  // whole, so a failed save leaves it as it was. When another shell wrote
  // the file since it was loaded, its lines are kept and this shell's own
  // new lines follow them. 0, or -1 after a message on standard error.
  int save(const History& history);

 private:
  // True when the file `name` is the one loaded and has changed since.
  bool changedSinceLoad(const String& name) const;

  String loadedName;  // empty when "savehist" was not set at the load
  host::FileStamp loadedStamp;
  int loadedCount = 0;
};
