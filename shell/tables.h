// Text helpers shared by the table commands and the alias step.
#pragma once

#include "base/name_tables.h"

// Removes single double quotes ("" stands for one); a line feed becomes $T.
void unquote(const char* src, String& dst);
