// The sub table that command words are looked up in, and what it holds: a
// body the runner can call and hold.
#pragma once

#include "base/dictionary.h"
#include "shell/shell.h"

// A sub's body as the table holds it. How a call runs is the body's own
// (read/bodies.h): the runner only holds it and calls it.
class SubBody : public Shell {
 public:
  SubBody() : Shell(nullptr) {}
  // Runs the body with the command word as $0 and the words of `args`
  // after it; it writes where `caller`, the shell that runs the call,
  // writes. The caller holds the body (SubHold) while it calls it.
  virtual void call(Shell& caller, const String& word, const String& args) = 0;

  // Holds on this body (see SubHold), and whether a new definition has
  // taken its name meanwhile (the last hold to end then deletes it).
  int holds = 0;
  bool replaced = false;
};

// Keeps a sub's body alive while it lives: a running call, or a call whose
// arguments are being prepared. A body that a new definition took the name
// of meanwhile is deleted when its last hold ends.
class SubHold {
 public:
  explicit SubHold(SubBody& sub) : held(sub) { ++held.holds; }
  ~SubHold() {
    if (--held.holds == 0 && held.replaced) delete &held;
  }
  SubHold(const SubHold&) = delete;
  SubHold& operator=(const SubHold&) = delete;
  SubBody& body() const { return held; }

 private:
  SubBody& held;
};

// Sub name to its SubBody; never destroyed.
extern Dictionary& subTable;
// Files a body under `name`, replacing the sub defined before. A body that
// is still held keeps living outside the table until its last hold ends.
void storeSub(const String& name, SubBody* body);

