// The test program's probes, handed to the built-in table at start beside
// the real built-ins.
#include "tests/unit/shell/shell_fixtures.h"

namespace {

constexpr BuiltinCommand probes[] = {
    {"testprobe", testProbe},
    {"teststatus", testStatus},
    {"teststop", testStop},
    {"testwrite", testWrite},
};

static_assert(inNameOrder(probes), "the probes sorted by name, in lower case");

const bool provided = (provideBuiltinCommands(probes, sizeof probes / sizeof probes[0]), true);

}  // namespace
