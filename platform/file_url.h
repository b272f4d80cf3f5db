// A file URL for a host path, as terminals read the current directory
// from the shell (ESC ] 7 ; URL BEL).
#pragma once

#include <string>

namespace host {

// `text` with every byte outside the URL's unreserved set (ASCII letters,
// digits, "-", ".", "_", "~") and "/" written as "%XX" (capital hex):
// blanks, "%", control bytes and every byte of a UTF-8 character, so the
// URL holds nothing that could end the sequence it travels in and a
// terminal reads back the very bytes of the path.
std::string percentEncoded(const std::string& text);

// "file://HOST/PATH": the host name and the absolute host path, each
// percent-encoded.
std::string fileUrl(const std::string& hostName, const std::string& path);

}  // namespace host
