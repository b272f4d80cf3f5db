// The alias and suffix step: a pipeline segment's command word replaced by
// its alias text, or preceded by the command its suffix is associated with.
#pragma once

#include "base/string.h"
#include "base/vector.h"

enum class SegmentRewrite {
  Written,  // the word and its arguments as they were
  Alias,    // the alias text (it may hold operators of its own)
  Suffix,   // the command of the word's suffix association in front of it
};
// Appends a pipeline segment with its command word replaced by its alias,
// or preceded by the command of its suffix association.
SegmentRewrite rewriteSegment(String& dst, const String& word, const String& args);
void expandAlias(String& dst, const String& args, const Vector& argv,
                 const String& replacement);
void convertArguments(String& dst, const String& args);
enum class SuffixRewrite {
  Written,  // the associated command was written into dst
  None,     // the word has no suffix association; dst is untouched
};
[[nodiscard]] SuffixRewrite suffixCommand(String& dst, const String& args, const char* word,
                                          const char* prefix);
