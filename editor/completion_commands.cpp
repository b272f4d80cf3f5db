#include "editor/edit_commands.h"
#include "editor/line_editor.h"

int LineEditor::listFileCandidates(const String&, Vector&) { return 0; }

int LineEditor::listCommandCandidates(const String& word, Vector& candidates) {
  return listFileCandidates(word, candidates);
}

namespace edit {

int completeOrList(int, LineEditor&) { return EditContinue; }
int possibleCompletions(int, LineEditor&) { return EditContinue; }
int completeNext(int, LineEditor&) { return EditContinue; }
int completePrevious(int, LineEditor&) { return EditContinue; }

}  // namespace edit
