// Environment lookup: the name as written, then in upper case.
#pragma once

// Null or empty names give null; a set but empty variable counts as unset.
const char* getEnv(const char* name, const char* fallback = nullptr);
