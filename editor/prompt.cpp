/*
 * Turns the prompt template into text, measures it and sets up the edit window behind it.
 * showPrompt runs the chain: expandPrompt fills the text, visibleWidth counts the columns of its
 * last line, and columnsForLine decides from that count whether the line fits behind the prompt or
 * starts on a fresh row. The whole text has to stand before it is measured, since its last line
 * alone fixes where the window begins. The width options are read again for each prompt, so a
 * change takes effect at the next one.
 */
#include "editor/prompt.h"

#include <cstdio>
#include <cstdlib>

#include "base/dir_iterator.h"
#include "editor/settings.h"
#include "base/paths.h"
#include "base/writer.h"
#include "editor/console_editor.h"
#include "platform/host.h"

const char* const weekdayNames[7] = {
    " (\x93\xfa)", " (\x8c\x8e)", " (\x89\xce)", " (\x90\x85)",
    " (\x96\xd8)", " (\x8b\xe0)", " (\x93\x79)",
};

const char* const utf8WeekdayNames[7] = {
    " (\xe6\x97\xa5)", " (\xe6\x9c\x88)", " (\xe7\x81\xab)", " (\xe6\xb0\xb4)",
    " (\xe6\x9c\xa8)", " (\xe9\x87\x91)", " (\xe5\x9c\x9f)",
};

int visibleWidth(const char* text) {
  const bool utf8 = textEncoding() == TextEncoding::Utf8;
  int columns = 0;
  bool inEscape = false;
  for (const char* p = text; p != nullptr && *p != '\0';) {
    char c = *p;
    if (c == '\x1b') inEscape = true;
    // Outside UTF-8 each byte counts one column, so a double-byte character comes to two.
    if (!inEscape && utf8 && static_cast<unsigned char>(c) >= 0x80) {
      const CharacterShape shape = characterShape(p, 1 << 30);
      columns += shape.width;
      p += shape.size;
      continue;
    }
    if (!inEscape) ++columns;
    // Tested after the count, so the closing letter is still free: ESC [1m followed by ab gives 2.
    if (isAsciiLetter(static_cast<unsigned char>(c))) inEscape = false;
    if (c == '\n') columns = 0;
    ++p;
  }
  return columns;
}

namespace {

DateTime clockOf(const struct tm& now) {
  DateTime t;
  t.second = now.tm_sec;
  t.minute = now.tm_min;
  t.hour = now.tm_hour;
  t.day = now.tm_mday;
  // tm counts months from 0 and years from 1900: 0 and 125 become 1 and 2025.
  t.month = now.tm_mon + 1;
  t.year = now.tm_year + 1900;
  return t;
}

// The date and the weekday.
void appendDateAndDay(String& out, const struct tm& now) {
  appendDate(out, clockOf(now));
  const char* const* names = textEncoding() == TextEncoding::Utf8 ? utf8WeekdayNames : weekdayNames;
  if (now.tm_wday >= 0 && now.tm_wday < 7) out.append(names[now.tm_wday]);
}

// The current directory as the prompt shows it: the prompt is for the
// screen, where a directory's control bytes show as ^X and never act.
void readShownDirectory(String& directory) {
  readCurrentDirectory(directory);
  directory = caretName(directory.text());
}

// The drive and the last directory name: C:\WORK\SRC gives C:SRC; a root
// or a name without separators stays whole.
void appendShortDirectory(String& out) {
  String directory;
  readShownDirectory(directory);
  int last = findLastOf(directory.text(), "/\\");
  if (last < 0 || last == 2 || directory.length() < 2) {
    out.append(directory);
    return;
  }
  out.append(directory.text(), 2).append(directory.text() + last + 1);
}

void appendDirectory(String& out) {
  String directory;
  readShownDirectory(directory);
  out.append(directory);
}

// One "$" code; false when the code is not one of them.
bool appendCode(String& out, char code, const struct tm& now) {
  switch (toUpperAscii(static_cast<unsigned char>(code))) {
    case '$': out.append('$'); break;
    case 'A': out.append('&'); break;
    case 'B': out.append('|'); break;
    case 'C': out.append('('); break;
    case 'D': appendDateAndDay(out, now); break;
    case 'E': out.append('\x1b'); break;
    case 'F': out.append(')'); break;
    case 'G': out.append('>'); break;
    case 'H': out.append('\b'); break;
    // Accepted but adds nothing; falling to the default would copy the code into the prompt as
    // text.
    case 'I': break;
    case 'L': out.append('<'); break;
    case 'N': out.append(currentDriveLetter()); break;
    case 'P': appendDirectory(out); break;
    case 'Q': out.append('='); break;
    case 'S': out.append(' '); break;
    case 'T': appendTime(out, clockOf(now)); break;
    case 'V': out.append("ZYXSH"); break;
    case 'W': appendShortDirectory(out); break;
    case '_': out.append('\n'); break;
    default: return false;
  }
  return true;
}

// An option's number when it is at least 1, else 0.
int positiveOption(const char* name) {
  const char* text = settings().option(name);
  int value = text != nullptr ? std::atoi(text) : 0;
  return value >= 1 ? value : 0;
}

}  // namespace

void expandPrompt(const char* templ, const struct tm& now, String& out) {
  // Plain runs are copied whole.
  const char* run = templ;
  const char* p = templ;
  for (; *p != '\0'; ++p) {
    if (*p != '$') continue;
    out.append(run, static_cast<int>(p - run));
    // Stepping over a code here would carry p past the closing zero.
    if (p[1] == '\0') {
      out.append('$');
      return;
    }
    if (!appendCode(out, p[1], now)) out.append(p, 2);
    // Skips the code character, so the second dollar of $$ starts no code of its own.
    ++p;
    run = p + 1;
  }
  out.append(run, static_cast<int>(p - run));
}

int screenColumns() {
  int terminal = host::screenWidth();
  int chosen = positiveOption("width");
  return chosen != 0 && chosen < terminal ? chosen : terminal;
}

int minimumEditColumns() {
  int least = positiveOption("mineditwidth");
  return least != 0 ? least : 10;
}

int columnsForLine(int promptColumns, int screen, int least, bool& breakLine) {
  // A wrapped prompt counts by its last row: 100 columns on a screen of 80 leave 60. With 75, the
  // 5 left are no more than a least of 10, so the line gets all 80. screen must not be 0.
  int avail = screen - promptColumns % screen;
  breakLine = avail <= least;
  return breakLine ? screen : avail;
}

int ConsoleLineEditor::showPrompt() {
  time_t seconds = time(nullptr);
  struct tm now {};
  // localtime can return null; now then keeps its zeros.
  if (const struct tm* local = localtime(&seconds)) now = *local;
  String text;
  if (prompt.empty()) {
    readShownDirectory(text);
    text.append('>');
  } else {
    expandPrompt(prompt.text(), now, text);
  }
  bool breakLine = false;
  int avail = columnsForLine(visibleWidth(text.text()), screenColumns(), minimumEditColumns(), breakLine);
  screen->write(promptStart);
  // A program that gives the shell a pipe for its input reads the prompt.
  (promptAlways ? terminal : *screen).write(text.text());
  if (breakLine) screen->put('\n');
  screen->write(promptEnd);
  // With 80 columns and a prompt of 20, avail is 60, the window starts at 20 and is 59 wide; the
  // column held back leaves the cursor a place behind the window. The caller gets 60.
  windowStart = breakLine ? 0 : screenColumns() - avail;
  setWidth(avail - 1);
  return avail;
}
