// Text helpers shared by the table commands and the alias step.
#pragma once

#include "shell/name_tables.h"

// Removes single double quotes ("" stands for one), and where the host
// groups words in single quotes the quotes of a single-quoted span (its
// text kept as it is); a line feed becomes $T.
void unquote(const char* src, String& dst);
