#include "shell/tables.h"

#include <cstring>

#include "base/paths.h"

void unquote(const char* src, String& dst) {
  // Without a quote, a line feed or a byte a String never holds, the text
  // is its own result.
  if (src != nullptr && std::strpbrk(src, "'\"\n\xFF") == nullptr) {
    dst.assign(src);
    return;
  }
  dst.release();
  int quotes = 0;
  bool doubleQuoted = false;
  bool singleQuoted = false;
  // Bytes, not characters: neither quote is ever a trail byte.
  for (const char* p = src; p != nullptr && *p != '\0'; ++p) {
    if (*p == '\'' && (singleQuoted || (!doubleQuoted && singleQuotesGroup() && singleQuoteCloses(p)))) {
      singleQuoted = !singleQuoted;
      quotes = 0;
      continue;
    }
    if (*p == '"' && !singleQuoted) {
      doubleQuoted = !doubleQuoted;
      if (++quotes % 2 == 0) dst.append('"');
      continue;
    }
    quotes = 0;
    if (*p == '\n')
      dst.append("$T");
    else
      dst.append(*p);
  }
}

namespace {

// A "~name" path names a folder of the folder table.
const String* folderDirectory(const String& name) {
  return static_cast<String*>(folderTable.find(name));
}

[[maybe_unused]] const bool registered = (provideFolderResolver(folderDirectory), true);

}  // namespace
