// The completion commands of the key map.
#include "editor/completion.h"
#include "editor/edit_commands.h"
#include "editor/line_editor.h"

namespace edit {

// The second press in a row lists what the first could not decide.
EditResult completeOrList(int key, LineEditor& editor) {
  if (key == editor.lastKey) return possibleCompletions(key, editor);
  completeWord(editor);
  return EditContinue;
}

EditResult possibleCompletions(int, LineEditor& editor) {
  CompletionState state;
  if (collectCandidates(state, editor) <= 0) return EditContinue;
  state.candidates.sort();
  listCompletions(state, editor);
  return EditContinue;
}

EditResult completeNext(int, LineEditor& editor) { return cycleCompletion(1, editor); }

EditResult completePrevious(int, LineEditor& editor) { return cycleCompletion(-1, editor); }

EditResult menuComplete(int, LineEditor& editor) { return menuCompletion(editor); }

}  // namespace edit
