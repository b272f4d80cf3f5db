// The program side of redirections: a stage's redirections carried out on
// the standard handles (file descriptors) the program inherits, from left
// to right, just before it starts.
#pragma once

#include <vector>

#include "base/handles.h"
#include "base/redirection_syntax.h"

// The standard handles 0, 1 and 2 of one stage while its redirections
// hold; when the object ends they are what they were before, however its
// scope ends.
class StageHandles {
 public:
  StageHandles() = default;
  ~StageHandles();
  StageHandles(const StageHandles&) = delete;
  StageHandles& operator=(const StageHandles&) = delete;

  // Carries out the redirections in order, their targets file names by
  // now. False when the program must not run: its input could not be
  // opened, and it would read the shell's own instead. An output that
  // cannot be opened leaves its handle as it was, after two messages.
  bool perform(const std::vector<Redirection>& redirections);

 private:
  bool perform(const Redirection& redirection);
  HandleSave& of(int handle) { return handle == 0 ? input : handle == 1 ? output : error; }

  HandleSave input{0};
  HandleSave output{1};
  HandleSave error{2};
};
