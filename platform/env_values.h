// getEnv hands out pointers that stay valid until the same variable
// changes: one stable copy per name, on every host.
#pragma once

#include <string>

namespace host {
namespace detail {

// The copy of `value` kept for `name`, replaced only when it differs.
const char* keptValue(const char* name, const std::string& value);

}  // namespace detail
}  // namespace host
