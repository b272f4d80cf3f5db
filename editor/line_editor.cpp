#include "editor/line_editor.h"

#include <algorithm>

#include "base/name_tables.h"
#include "editor/history.h"
#include "editor/keymap.h"

String yankBuffer;

LineEditor::LineEditor() : history(new History) { initKeyMap(); }

LineEditor::~LineEditor() { delete history; }

void LineEditor::setWidth(int columns) { width = std::max(columns, MinimumWidth); }

// ---- The window ----------------------------------------------------------------

int LineEditor::drawRange(int from, int to) {
  from = std::max(from, left);
  to = std::min(to, windowEnd());
  if (to <= from) return 0;
  for (int i = from; i < to; ++i) {
    if (i >= buffer.length) {
      putChar(' ');
    } else if (i == from && buffer.kindAt(i) == SecondHalf) {
      putChar('^');
    } else if (i == to - 1 && buffer.kindAt(i) == FirstHalf) {
      putChar('$');
    } else {
      putChar(buffer.chars[i]);
    }
  }
  return buffer.columns(from, to);
}

int LineEditor::drawSpaces(int n) {
  for (int i = 0; i < n; ++i) putChar(' ');
  return std::max(n, 0);
}

void LineEditor::redrawTail(int extra) {
  int n = drawRange(pos, buffer.length);
  for (; extra > 0 && cursorColumn() + n < width; --extra, ++n) putChar(' ');
  moveLeft(n);
}

// When the cursor leaves the window on the left, the window follows it and
// the cursor keeps its column; the whole window is drawn again, since every
// column now shows another byte.
void LineEditor::moveLeftBy(int n) {
  int column = cursorColumn();
  int old = pos;
  pos -= n;
  if (pos >= left) {
    moveLeft(buffer.columns(pos, old));
    return;
  }
  moveLeft(column);
  left = std::max(0, buffer.retreatColumns(pos, column));
  drawRange(left, pos);
  redrawTail(0);
}

void LineEditor::moveRightBy(int n) {
  int old = pos;
  pos += n;
  int end = pos + buffer.unitSize(pos);
  if (buffer.columns(left, end) < width) {
    drawRange(old, pos);
  } else {
    moveLeft(buffer.columns(left, old));
    left = buffer.retreatColumns(end, width);
    drawRange(left, end);
    moveLeft(buffer.columns(pos, end));
  }
  redrawTail(0);
}

int LineEditor::insertAtCursor(const String& s) {
  int n = buffer.insertText(s.text(), pos);
  if (n <= 0) return 0;
  if (pos + n < windowEnd()) {
    pos += drawRange(pos, pos + n);
    redrawTail(0);
  } else {
    moveLeft(cursorColumn());
    pos += n;
    left = buffer.retreatColumns(pos, width);
    drawRange(left, pos);
  }
  return n;
}

void LineEditor::replaceLine(const String& s) {
  moveLeft(cursorColumn());
  int shown = std::min(buffer.columns(left, buffer.length), width);
  buffer.replaceRange(0, buffer.length, s.text());
  pos = buffer.length;
  left = buffer.columns(0, pos) + 1 >= width ? buffer.retreatColumns(pos + 1, width) : 0;
  drawRange(left, buffer.length);
  int now = std::min(buffer.columns(left, buffer.length), width);
  if (shown > now) moveLeft(drawSpaces(shown - now));
}

int LineEditor::showTemp(const String& s, int previous) {
  moveLeft(previous);
  int textWidth = EditBuffer::displayWidth(s.text());
  if (pos + textWidth > windowEnd()) {
    moveLeft(cursorColumn());
    left = std::max(0, buffer.retreatColumns(pos + textWidth, width));
    drawRange(left, pos);
  }
  int shown = 0;
  int position = pos;
  int end = windowEnd();
  for (const char* p = s.text(); *p != '\0';) {
    int c = static_cast<unsigned char>(*p);
    bool control = EditBuffer::isControlByte(c);
    // A control byte is shown in two columns; a double-byte character is
    // never shown in halves.
    int columns = control ? 2 : characterSize(p);
    if (shown + columns > width || position + columns > end) break;
    if (control) {
      putChar('^');
      putChar(EditBuffer::controlLetter(c));
      p += 1;
    } else {
      for (int i = 0; i < columns; ++i) putChar(*p++);
    }
    shown += columns;
    position += columns;
  }
  int count = shown;
  for (; position < end && count < previous && count < width; ++position, ++count) putChar(' ');
  moveLeft(count - shown);
  return shown;
}

void LineEditor::hideTemp(int n) {
  moveLeft(n);
  if (left > pos) left = pos;
  redrawTail(n);
}

void LineEditor::redrawLine() {
  showPrompt();
  if (cursorColumn() > width) left = buffer.retreatColumns(pos, width);
  drawRange(left, pos);
  redrawTail(0);
}

void LineEditor::killToYank(int from, int to) { buffer.copyOut(from, to - from, yankBuffer); }

// ---- Words ----------------------------------------------------------------------

namespace {

// White space and the characters of "uncompletechar" end a word before the
// cursor; only a one-byte unit can be one of them.
class WordDelimiters {
 public:
  WordDelimiters() {
    if (String* extra = optionTable.getString("uncompletechar")) set = extra->trim().text();
  }
  bool at(const EditBuffer& buffer, int i) const {
    if (buffer.unitSize(i) != 1) return false;
    char c = buffer.chars[i];
    if (isWhiteSpace(static_cast<unsigned char>(c))) return true;
    const char one[] = {c, '\0'};
    return set != nullptr && findFirstOf(one, set) >= 0;
  }

 private:
  const char* set = nullptr;
};

}  // namespace

void LineEditor::wordBeforeCursor(String& out, int& start, int& count) {
  WordDelimiters delimiters;
  bool quoted = false;
  int i = 0;
  start = 0;
  while (i < pos) {
    while (i < pos && delimiters.at(buffer, i)) ++i;
    start = i;
    while (i < pos) {
      if (buffer.chars[i] == '"') {
        quoted = !quoted;
      } else if (!quoted && delimiters.at(buffer, i)) {
        break;
      }
      i += buffer.unitSize(i);
    }
  }
  count = pos - start;
  buffer.copyOut(start, count, out);
}

// ---- One line -------------------------------------------------------------------

void LineEditor::beginHistoryEntry() {
  historyCursor = history->entryCount();
  history->appendCopy(String());
}

void LineEditor::finishHistoryEntry(const String& line) {
  history->setEntry(-1, line);
  history->dropDuplicate();
}

void LineEditor::dropHistoryEntry() { history->dropNewest(); }

int LineEditor::editLine(String& line) {
  if (buffer.init() != 0) return -2;
  left = 0;
  pos = 0;
  width = 80;
  beginHistoryEntry();
  beginLine();
  if (!line.empty() && buffer.insertText(line.text(), 0) > 0) {
    pos = buffer.length;
    if (buffer.columns(0, pos) >= width) left = buffer.retreatColumns(pos, width);
    drawRange(left, buffer.length);
  }
  lastKey = 0;
  int result;
  for (;;) {
    int key = getKey();
    result = key < 0 ? EditEnd : dispatchKey(key, *this);
    if (result == EditAccept || result == EditEnd) break;
    lastKey = static_cast<uint16_t>(key);
  }
  if (result == EditEnd) {
    buffer.release();
    endLine();
    line.release();
    dropHistoryEntry();
    return -1;
  }
  int length = 0;
  if (buffer.length > 0) {
    length = buffer.copyOut(0, buffer.length, line);
    finishHistoryEntry(line);
  } else {
    dropHistoryEntry();
    line.release();
  }
  endLine();
  buffer.release();
  return length;
}
