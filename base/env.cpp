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
