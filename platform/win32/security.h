// Files only their owner may open: the temporary files and the history
// file, which can hold secrets.
#pragma once

#include "platform/win32/internal.h"

namespace host {
namespace detail {

// A security descriptor whose list grants the user running the shell full
// access and nobody else any, inheriting nothing from the directory.
class OwnerOnly {
 public:
  OwnerOnly();
  ~OwnerOnly();
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  // For CreateFileW; null (the directory's default) when the descriptor
  // could not be built.
  SECURITY_ATTRIBUTES* attributes() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace detail
}  // namespace host
