#include "editor/settings.h"

namespace {

// Constant-initialised, so the editor reads settings even while other
// objects are still being built.
struct NoSettings final : EditorSettings {};
constexpr NoSettings none;
const EditorSettings* current = &none;

}  // namespace

const EditorSettings& settings() { return *current; }

void useSettings(const EditorSettings& given) { current = &given; }
