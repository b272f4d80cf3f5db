// What the shells of one run of the program share: the standard handles
// the process started with, and the directories cd and pushd keep. The
// entry function makes one and hands it to the shells it starts; a shell
// made with a parent, or running a body for a caller, works in that one's
// (Shell::session).
#pragma once

#include "base/handles.h"
#include "base/string.h"
#include "base/vector.h"

struct Session {
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The saves of the outermost commands that forced each standard handle:
  // their saved copies are the handles the process started with.
  HandleSave* outermost[3] = {nullptr, nullptr, nullptr};
  // The directory stack of pushd and popd: the last element is the top,
  // index 0 the oldest entry.
  Vector directoryStack;
  // The current directory as cd last left it, and the one before ("cd -").
  String recordedDirectory;
  String previousDirectory;
};
