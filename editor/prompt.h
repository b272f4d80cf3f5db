// The prompt: its template expanded, its width on the screen, and how many
// columns that leaves for the line.
#pragma once

#include <ctime>

#include "base/string.h"

// " (" + the day's double-byte character + ")", indexed by tm_wday; the
// same characters in UTF-8 for a UTF-8 host.
extern const char* const weekdayNames[7];
extern const char* const utf8WeekdayNames[7];

// Columns the last line of a text takes: escape sequences up to their
// final letter take none, a line feed starts the count again; a UTF-8
// character takes its width.
int visibleWidth(const char* text);

// Appends the template with its "$" codes replaced; `now` serves $D and $T.
void expandPrompt(const char* templ, const struct tm& now, String& out);

// The columns of a screen line: the option "width" when it is a number of
// at least 1, never wider than the terminal; else the terminal's width.
int screenColumns();
// The option "mineditwidth", 10 when unset or below 1.
int minimumEditColumns();

// The columns left for the line behind a prompt whose last line takes
// `promptColumns`; `breakLine` is set when that leaves no more than `least`,
// and the line then starts on a line of its own with the whole screen.
int columnsForLine(int promptColumns, int screen, int least, bool& breakLine);
