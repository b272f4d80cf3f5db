// The editing commands: what a key does to the line. The key map chooses
// one for every key code.
#pragma once

#include "editor/edit_result.h"

// The bytes of the character that `key` begins, NUL-terminated, into
// `bytes` (room for CharacterKeyBytes); their number. In UTF-8 the
// continuation bytes are the keys after it, read from the editor; a
// double-byte key gives its two bytes.
const int CharacterKeyBytes = 5;
int characterOfKey(int key, LineEditor& editor, char* bytes);

namespace edit {

EditResult insertSelf(int key, LineEditor& editor);
EditResult quote(int key, LineEditor& editor);
EditResult backwardChar(int key, LineEditor& editor);
EditResult forwardChar(int key, LineEditor& editor);
EditResult beginningOfLine(int key, LineEditor& editor);
EditResult endOfLine(int key, LineEditor& editor);
EditResult backwardWord(int key, LineEditor& editor);
EditResult forwardWord(int key, LineEditor& editor);
EditResult deleteChar(int key, LineEditor& editor);
EditResult backwardDeleteChar(int key, LineEditor& editor);
EditResult eraseOrList(int key, LineEditor& editor);
EditResult eraseListOrBye(int key, LineEditor& editor);
EditResult killLine(int key, LineEditor& editor);
EditResult killToBeginning(int key, LineEditor& editor);
EditResult unixWordRubout(int key, LineEditor& editor);
EditResult killWholeLine(int key, LineEditor& editor);
// From the cursor to the end of the next word (the white space before it
// included): cut into the yank buffer, or its letters changed in case with
// the cursor behind it.
EditResult killWord(int key, LineEditor& editor);
EditResult upcaseWord(int key, LineEditor& editor);
EditResult downcaseWord(int key, LineEditor& editor);
EditResult capitalizeWord(int key, LineEditor& editor);
// The line is written to a private temporary file, the program named by
// VISUAL, else EDITOR, else the host's own is run on it, and what the
// file then holds becomes the line.
EditResult editCommandLine(int key, LineEditor& editor);
EditResult yank(int key, LineEditor& editor);
EditResult swapChar(int key, LineEditor& editor);
EditResult clearScreen(int key, LineEditor& editor);
EditResult acceptLine(int key, LineEditor& editor);
EditResult abort(int key, LineEditor& editor);
EditResult bye(int key, LineEditor& editor);
EditResult none(int key, LineEditor& editor);
EditResult undo(int key, LineEditor& editor);
EditResult acceptSuggestion(int key, LineEditor& editor);

// History recall and search.
EditResult previousHistory(int key, LineEditor& editor);
EditResult nextHistory(int key, LineEditor& editor);
EditResult vzPreviousHistory(int key, LineEditor& editor);
EditResult vzNextHistory(int key, LineEditor& editor);
EditResult historySearchBackward(int key, LineEditor& editor);
EditResult historySearchForward(int key, LineEditor& editor);
// The incremental search, older entries first or newer ones first.
EditResult reverseSearchHistory(int key, LineEditor& editor);
EditResult forwardSearchHistory(int key, LineEditor& editor);
// The last word of the line before at the cursor; pressed again, that of
// the line before that instead.
EditResult yankLastArg(int key, LineEditor& editor);

// Completion.
EditResult completeOrList(int key, LineEditor& editor);
EditResult possibleCompletions(int key, LineEditor& editor);
EditResult completeNext(int key, LineEditor& editor);
EditResult completePrevious(int key, LineEditor& editor);
EditResult menuComplete(int key, LineEditor& editor);

}  // namespace edit
