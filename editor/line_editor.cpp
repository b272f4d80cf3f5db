#include "editor/line_editor.h"

#include <algorithm>

#include "base/name_tables.h"
#include "base/scan.h"
#include "editor/history.h"
#include "editor/keymap.h"

String yankBuffer;

LineEditor::LineEditor() : history(new History) { initKeyMap(); }

LineEditor::~LineEditor() { delete history; }

int LineEditor::nextKey() {
  if (heldKey == NoHeldKey) return getKey();
  const int key = heldKey;
  heldKey = NoHeldKey;
  return key;
}

void LineEditor::holdKey(int key) { heldKey = key; }

void LineEditor::setWidth(int columns) { width = std::max(columns, MinimumWidth); }

// ---- The window ----------------------------------------------------------------

void LineEditor::drawUnit(int at, int size) {
  if (buffer.kindAt(at) == StandIn) {
    for (const char* p = StandInCharacter; *p != '\0'; ++p) putChar(*p);
    return;
  }
  for (int i = at; i < at + size; ++i) putChar(buffer.chars[i]);
}

int LineEditor::drawRange(int from, int to) {
  from = std::max(from, left);
  to = std::min(to, windowEnd());
  if (to <= from) return 0;
  int i = from;
  // The first half of this unit lies left of the window.
  if (i < buffer.length && buffer.kindAt(i) == SecondHalf) {
    putChar('^');
    i += buffer.unitSize(i);
  }
  while (i < to) {
    if (i >= buffer.length) {
      putChar(' ');
      ++i;
      continue;
    }
    const int size = buffer.unitSize(i);
    if (i + size > to) {
      // Its second half lies right of the window.
      putChar('$');
      break;
    }
    drawUnit(i, size);
    i += size;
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
  const int column = cursorColumn();
  int n = buffer.insertText(s.text(), pos);
  if (n <= 0) return 0;
  if (buffer.rejoined()) {
    pos += n;
    repaint(column);
  } else if (buffer.columns(left, pos + n) < width) {
    drawRange(pos, pos + n);
    pos += n;
    redrawTail(0);
  } else {
    moveLeft(column);
    pos += n;
    left = buffer.retreatColumns(pos, width);
    drawRange(left, pos);
  }
  return n;
}

void LineEditor::repaint(int column) {
  moveLeft(column);
  pos = buffer.boundaryAtOrAfter(pos);
  left = std::min(buffer.columnStart(left), pos);
  const int end = pos + buffer.unitSize(pos);
  if (buffer.columns(left, end) > width) left = buffer.retreatColumns(end, width);
  drawRange(left, pos);
  redrawTail(width);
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
  const int textWidth = EditBuffer::displayWidth(s.text());
  if (cursorColumn() + textWidth > width) {
    moveLeft(cursorColumn());
    left = textWidth >= width ? pos : std::max(0, buffer.retreatColumns(pos, width - textWidth));
    drawRange(left, pos);
  }
  // Whole characters only, as many as the window has room for.
  const int room = width - cursorColumn();
  int shown = 0;
  for (const char* p = s.text(); *p != '\0';) {
    const EditBuffer::Shown character = EditBuffer::shownAt(p);
    if (shown + character.columns > room) break;
    String piece;
    EditBuffer::appendShown(piece, p, character);
    for (int i = 0; i < piece.length(); ++i) putChar(piece[i]);
    shown += character.columns;
    p += character.size;
  }
  int count = shown;
  for (; count < room && count < previous && count < width; ++count) putChar(' ');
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
  QuoteState quotes;
  int i = 0;
  start = 0;
  while (i < pos) {
    while (i < pos && delimiters.at(buffer, i)) ++i;
    start = i;
    while (i < pos) {
      if (buffer.chars[i] != '"' && quotes.outside() && delimiters.at(buffer, i)) break;
      quotes.pass(buffer.chars[i]);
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
  heldKey = NoHeldKey;
  int result;
  for (;;) {
    int key = nextKey();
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
