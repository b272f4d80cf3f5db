// Brace expansion: "pre{a,b}post" gives "preapost prebpost". Groups do not
// nest; double quotes protect braces and commas.
#pragma once

#include "base/string.h"

// 0 no brace, 1 group without comma, -1 group not closed (out = word in
// those cases), otherwise the number of alternatives of the first group.
int expandBraces(const char* word, String& out);
// Replaces the line by the expansion of each of its words, one blank apart.
void expandBracesInLine(String& line);
