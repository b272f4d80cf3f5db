#include "editor/edit_commands.h"

namespace edit {

int previousHistory(int, LineEditor&) { return EditContinue; }
int nextHistory(int, LineEditor&) { return EditContinue; }
int vzPreviousHistory(int, LineEditor&) { return EditContinue; }
int vzNextHistory(int, LineEditor&) { return EditContinue; }

}  // namespace edit
