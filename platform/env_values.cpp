/*
 * Keeps one copy per name in a map whose nodes stay put, so returned pointers outlast later
 * insertions.
 */
#include "platform/env_values.h"

#include <map>

namespace host {
namespace detail {

const char* keptValue(const char* name, const std::string& value) {
  static std::map<std::string, std::string> cache;
  std::string& kept = cache[name];
  if (kept != value) kept = value;
  return kept.c_str();
}

}  // namespace detail
}  // namespace host
