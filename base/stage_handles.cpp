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
  const String& target = redirection.target;
  if (discardsOutput(redirection, target)) {
    redirectToNullDevice(save);
  } else if (redirection.mode == RedirectMode::Read) {
    return redirectToFile(target, "r", save) == 0;
  } else if (redirection.mode == RedirectMode::Duplicate) {
    redirectTo(save, redirection.source);
  } else {
    redirectToFile(target, redirection.mode == RedirectMode::Append ? "a" : "w", save);
  }
  return true;
}
