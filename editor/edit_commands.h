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

int insertSelf(int key, LineEditor& editor);
int quote(int key, LineEditor& editor);
int backwardChar(int key, LineEditor& editor);
int forwardChar(int key, LineEditor& editor);
int beginningOfLine(int key, LineEditor& editor);
int endOfLine(int key, LineEditor& editor);
int backwardWord(int key, LineEditor& editor);
int forwardWord(int key, LineEditor& editor);
int deleteChar(int key, LineEditor& editor);
int backwardDeleteChar(int key, LineEditor& editor);
int eraseOrList(int key, LineEditor& editor);
int eraseListOrBye(int key, LineEditor& editor);
int killLine(int key, LineEditor& editor);
int killToBeginning(int key, LineEditor& editor);
int unixWordRubout(int key, LineEditor& editor);
int killWholeLine(int key, LineEditor& editor);
// From the cursor to the end of the next word (the white space before it
// included): cut into the yank buffer, or its letters changed in case with
// the cursor behind it.
int killWord(int key, LineEditor& editor);
int upcaseWord(int key, LineEditor& editor);
int downcaseWord(int key, LineEditor& editor);
int capitalizeWord(int key, LineEditor& editor);
// The line is written to a private temporary file, the program named by
// VISUAL, else EDITOR, else the host's own is run on it, and what the
// file then holds becomes the line.
int editCommandLine(int key, LineEditor& editor);
int yank(int key, LineEditor& editor);
int swapChar(int key, LineEditor& editor);
int clearScreen(int key, LineEditor& editor);
int acceptLine(int key, LineEditor& editor);
int abort(int key, LineEditor& editor);
int bye(int key, LineEditor& editor);
int none(int key, LineEditor& editor);
int undo(int key, LineEditor& editor);
int acceptSuggestion(int key, LineEditor& editor);

// History recall and search.
int previousHistory(int key, LineEditor& editor);
int nextHistory(int key, LineEditor& editor);
int vzPreviousHistory(int key, LineEditor& editor);
int vzNextHistory(int key, LineEditor& editor);
int historySearchBackward(int key, LineEditor& editor);
int historySearchForward(int key, LineEditor& editor);
// The incremental search, older entries first or newer ones first.
int reverseSearchHistory(int key, LineEditor& editor);
int forwardSearchHistory(int key, LineEditor& editor);
// The last word of the line before at the cursor; pressed again, that of
// the line before that instead.
int yankLastArg(int key, LineEditor& editor);

// Completion.
int completeOrList(int key, LineEditor& editor);
int possibleCompletions(int key, LineEditor& editor);
int completeNext(int key, LineEditor& editor);
int completePrevious(int key, LineEditor& editor);
int menuComplete(int key, LineEditor& editor);

}  // namespace edit
