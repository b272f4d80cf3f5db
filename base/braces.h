// Brace expansion: "pre{a,b}post" gives "preapost prebpost". Groups do not
// nest; double quotes protect braces and commas.
#pragma once

#include "base/string.h"

// The most text an expansion may give (16 MB); a larger one is refused,
// since a few groups in a row can ask for more than any memory holds.
const int BraceExpansionLimit = 16 * 1024 * 1024;

// 0 no brace, 1 group without comma, -1 group not closed, -2 the expansion
// would pass BraceExpansionLimit (out = word in those cases), otherwise the
// number of alternatives of the first group.
int expandBraces(const char* word, String& out);
// Replaces the line by the expansion of each of its words, one blank apart;
// 0, or -1 when the whole would pass BraceExpansionLimit (the line is then
// unchanged).
int expandBracesInLine(String& line);
