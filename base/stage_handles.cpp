#include "base/stage_handles.h"

#include "base/writer.h"

namespace {

// Opens a redirection target: 0, or -1 after the failure was reported
// twice, the second time here.
int redirectToFile(const String& name, const char* mode, HandleSave& save) {
  if (redirectFile(name, mode, save) == 0) return 0;
  writeName(conErr, name.text()).write(": can't open.\n");
  return -1;
}

}  // namespace

StageHandles::~StageHandles() {
  restore(error);
  restore(output);
  restore(input);
}

bool StageHandles::perform(const std::vector<Redirection>& redirections) {
  for (const Redirection& redirection : redirections)
    if (!perform(redirection)) return false;
  return true;
}

bool StageHandles::perform(const Redirection& redirection) {
  HandleSave& save = of(redirection.handle);
  switch (redirection.mode) {
    case RedirectMode::Read:
      return redirectToFile(redirection.target, "r", save) == 0;
    case RedirectMode::Write:
      redirectToFile(redirection.target, "w", save);
      break;
    case RedirectMode::Append:
      redirectToFile(redirection.target, "a", save);
      break;
    case RedirectMode::Duplicate:
      redirectTo(save, redirection.source);
      break;
    case RedirectMode::Discard:
      redirectFile(String("nul"), "w", save);
      break;
  }
  return true;
}
