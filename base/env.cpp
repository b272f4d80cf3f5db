/*
 * Passes environment access on to the host and widens lookup: getEnv("path") tries "path", then
 * "PATH", then gives the fallback, but a null or empty name gives null whatever the fallback.
 */
#include "base/env.h"

#include "base/string.h"
#include "platform/host.h"

const char* getEnv(const char* name, const char* fallback) {
  if (name == nullptr || *name == '\0') return nullptr;
  if (const char* value = host::getEnv(name)) return value;
  String upper(name);
  upper.mapChars(toUpperAscii);
  if (const char* value = host::getEnv(upper.text())) return value;
  return fallback;
}

int putEnv(const char* assignment) { return host::putEnv(assignment); }

void environmentStrings(Vector& out) {
  for (const std::string& entry : host::environmentStrings())
    appendText(out, String(entry.data(), static_cast<int>(entry.size())));
}
