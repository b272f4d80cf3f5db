// The environment: lookup by the name as written, then in upper case;
// changes that child programs inherit.
#pragma once

#include "base/vector.h"

// Null or empty names give null; a set but empty variable counts as unset.
const char* getEnv(const char* name, const char* fallback = nullptr);
// "NAME=value" sets NAME, "NAME=" removes it. 0, or -1 when it cannot.
int putEnv(const char* assignment);
// Appends one String "NAME=value" per variable, in the environment's order.
void environmentStrings(Vector& out);
