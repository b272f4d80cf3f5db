// The test program's probes, handed to the built-in table at start beside
// the real built-ins.
#include "tests/unit/shell/shell_fixtures.h"

namespace {

// Sorted by name.
const BuiltinCommand probes[] = {
    {"testprobe", testProbe},
    {"teststatus", testStatus},
    {"teststop", testStop},
    {"testwrite", testWrite},
};

const bool provided = (provideBuiltinCommands(probes, sizeof probes / sizeof probes[0]), true);

}  // namespace
