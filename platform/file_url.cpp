/*
 * Percent-encodes text byte by byte against a fixed ASCII set, whatever the locale, and builds
 * file URLs from two encoded parts.
 */
#include "platform/file_url.h"

namespace host {

namespace {

bool keptAsItIs(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
}

}  // namespace

std::string percentEncoded(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a byte such as 0xE3 would otherwise give a negative index into hex.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (keptAsItIs(byte)) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

std::string fileUrl(const std::string& hostName, const std::string& path) {
  // No separator is added, so the path must bring its leading "/".
  return "file://" + percentEncoded(hostName) + percentEncoded(path);
}

}  // namespace host
