#include "shell/plan/aliases.h"

#include <cstdlib>
#include <cstring>

#include "shell/name_tables.h"
#include "shell/expand/arguments.h"
#include "shell/run/meaning.h"
#include "shell/tables.h"

namespace {

bool whiteOrEnd(char c) { return c == 0 || isWhiteSpace(static_cast<unsigned char>(c)); }

// One "$" escape of an alias replacement at `p` (on the "$"); advances `p`.
void expandEscape(String& dst, const char*& p, const String& args,
                  const Vector& argv) {
  char c = p[1];
  if (c >= '0' && c <= '9') {
    char* end;
    long n = std::strtol(p + 1, &end, 10);
    p = end;
    // A number at or past the count, however large, names no argument.
    int first = n < argv.count() ? static_cast<int>(n) : argv.count();
    if (first < argv.count()) dst.append(*argv.stringAt(first));
    if (*p != '*') return;
    ++p;
    for (int i = first + 1; i < argv.count(); ++i)
      dst.append(' ').append(*argv.stringAt(i));
    return;
  }
  const char* text = nullptr;
  switch (c) {
    case '*': dst.append(args); break;
    case '$': text = "$"; break;
    case 'T': case 't': text = " ;"; break;
    case 'B': case 'b': text = "|"; break;
    case 'G': case 'g': text = ">"; break;
    case 'L': case 'l': text = "<"; break;
    case 'Q': case 'q': text = "`"; break;
    case 'P': case 'p': text = "%"; break;
    case '@': convertArguments(dst, args); break;
    default:
      dst.append('$');
      ++p;
      return;
  }
  if (text) dst.append(text);
  p += 2;
}

}  // namespace

SegmentRewrite rewriteSegment(String& dst, const String& word, const String& args) {
  String key(aliasTable.size() != 0 ? word : String());
  key.mapChars(toLowerAscii);
  String* replacement = key.empty() ? nullptr : aliasTable.getString(key.text());
  if (replacement) {
    Vector argv;
    argv.append(new String(word));
    argv.splitWords(args);
    expandAlias(dst, args, argv, *replacement);
    return SegmentRewrite::Alias;
  }
  if (suffixCommand(dst, args, word.text(), "") == SuffixRewrite::Written)
    return SegmentRewrite::Suffix;
  dst.append(word).append(' ').append(args);
  return SegmentRewrite::Written;
}

void expandAlias(String& dst, const String& args, const Vector& argv,
                 const String& replacement) {
  const char* p = replacement.text();
  bool escaped = false;
  while (*p) {
    const char* sign = std::strchr(p, '$');
    int plain = sign ? static_cast<int>(sign - p) : static_cast<int>(std::strlen(p));
    dst.append(p, plain);
    p += plain;
    if (!*p) break;
    escaped = true;
    expandEscape(dst, p, args, argv);
  }
  if (!escaped) dst.append(' ').append(args);
}

void convertArguments(String& dst, const String& args) {
  const char* t = args.text();
  for (const char* p = t; *p;) {
    int size = characterSize(p);
    const char* next = p + size;
    bool atWordStart = p == t || isWhiteSpace(static_cast<unsigned char>(p[-1]));
    if (*p == '-' && atWordStart) {
      dst.append('/');
    } else if (*p == '/') {
      dst.append('\\');
      if (whiteOrEnd(*next)) dst.append('.');
    } else if (*p == '\\') {
      dst.append(whiteOrEnd(*next) ? "\\." : "\\");
    } else {
      dst.append(p, size);
    }
    p = next;
  }
}

SuffixRewrite suffixCommand(String& dst, const String& args, const char* word,
                            const char* prefix) {
  const String* command = suffixAssociation(word);
  if (!command) return SuffixRewrite::None;
  dst.append(prefix).append(*command).append(' ');
  String name, found;
  unquote(word, name);
  if (searchPath(found, name.text()) != 0) {
    // Only a name found nowhere is folded; a found one is kept as it is.
    String folded(word);
    folded.mapChars(toLowerAscii);
    dst.append(folded);
  } else {
    appendCommandWord(dst, found);
  }
  dst.append(' ').append(args);
  return SuffixRewrite::Written;
}

