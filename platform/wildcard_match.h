// The DOS long-name wildcard rules, the same on every host: the hosts'
// directory searches read a directory and keep the names that match.
#pragma once

#include <cstddef>
#include <string>

namespace host {
namespace detail {

// A pattern read once for a whole directory: the common "prefix*" that
// completion asks for is a byte compare, and the retry of a trailing ".*"
// is prepared instead of built for every name.
class NamePattern {
 public:
  explicit NamePattern(const char* pattern);
  bool matches(const char* name) const;

 private:
  static constexpr size_t NoPrefix = static_cast<size_t>(-1);

  // 1 or 0 when the ASCII prefix decides, -1 when the full walk must.
  int matchPrefix(const char* name) const;

  std::string pattern_;
  std::string withoutDotStar_;
  size_t prefixLength_ = NoPrefix;
  // The prefix with its letters in lower case, and per byte the bits a
  // name's byte may differ by (20h for a letter).
  std::string lowered_;
  std::string fold_;
};

}  // namespace detail
}  // namespace host
