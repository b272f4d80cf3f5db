// What an editing command returns, and the shape of one: the key map
// holds them, the line editor runs them, the command files define them.
#pragma once

class LineEditor;

// The results of an editing command.
enum EditResult { EditContinue = 0, EditAccept = 1, EditEnd = 2 };

typedef EditResult (*EditCommand)(int key, LineEditor& editor);

// The key map as an editor reads it: the command of a key, with whether
// someone typed it (commandFor).
typedef EditCommand (*KeyBindings)(int key, bool typed);
