/*
 * Storage for the hooks that phases call each other through.
 */
#include "shell/road.h"

// Null until registered; constant nulls cannot overwrite an earlier registration.
Road road = {nullptr, nullptr, nullptr};
