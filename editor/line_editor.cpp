#include "editor/line_editor.h"

#include <algorithm>
#include <cstring>

#include "editor/settings.h"
#include "base/scan.h"
#include "base/writer.h"

String yankBuffer;

LineEditor::LineEditor(KeyBindings keys) : bindings(keys) {}

LineEditor::~LineEditor() = default;

int LineEditor::nextKey() {
  if (heldKey == NoHeldKey) {
    if (!keyWaiting()) refresh();
    return getKey();
  }
  const int key = heldKey;
  heldKey = NoHeldKey;
  return key;
}

void LineEditor::holdKey(int key) { heldKey = key; }

void LineEditor::setWidth(int columns) { width = std::max(columns, MinimumWidth); }

// ---- Where the window stands ----------------------------------------------------

// The cursor goes to a unit start and the window's edge to a column start
// (a change may have joined units around them). A cursor left of the window
// takes it along by the rule of `follow` (after a motion it keeps its
// column, unless the unit under it would then reach past the window's
// end); otherwise the window reaches far enough to the right for the
// cursor, the unit under it after a motion, and the temporary text, and
// moves only as far as that needs. At the line's end there is no unit
// under the cursor: it may stand in the free column behind the window, so
// a line as wide as the window shows whole.
void LineEditor::placeWindow(Follow follow, int column) {
  pos = buffer.boundaryAtOrAfter(std::clamp(pos, 0, buffer.length));
  if (pos < left) {
    if (follow != Follow::Motion) {
      left = pos;
      return;
    }
    left = std::max(0, buffer.retreatColumns(pos, column));
  }
  left = buffer.columnStart(std::max(left, 0));
  int reach = EditBuffer::displayWidth(temp.text());
  if (follow == Follow::Motion && pos < buffer.length)
    reach = std::max(reach, buffer.columns(pos, pos + buffer.unitSize(pos)));
  reach = std::min(reach, width);
  // Moved on by the columns the cursor is past: as cheap at the end of a
  // long line as anywhere.
  const int past = cursorColumn() + reach - width;
  if (past > 0) left = buffer.advanceColumns(left, past);
}

void LineEditor::startWindow() {
  onScreen.reset(width);
  placeWindow(Follow::Edit);
}

void LineEditor::moveCursor(int to) {
  const int column = cursorColumn();
  pos = to;
  placeWindow(Follow::Motion, column);
}

int LineEditor::stepOver(int stored, Follow follow) {
  if (stored <= 0) return 0;
  pos += stored;
  placeWindow(follow);
  return stored;
}

int LineEditor::insertText(const char* text, Follow follow, bool typing) {
  return recorded(pos, 0, typing, [&] { return stepOver(buffer.insertText(text, pos), follow); });
}

int LineEditor::typeKey(int key) {
  return recorded(pos, 0, true, [&] { return stepOver(buffer.insertKey(key, pos), Follow::Motion); });
}

int LineEditor::typeCharacter(const char* bytes) { return insertText(bytes, Follow::Motion, true); }

int LineEditor::insertAtCursor(const String& s) { return insertText(s.text(), Follow::Edit, false); }

void LineEditor::removeText(int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, buffer.length);
  if (to <= from) return;
  recorded(from, to - from, false, [&] {
    buffer.removeRange(from, to - from);
    return 0;
  });
  if (pos >= to) pos -= to - from;
  else if (pos > from) pos = from;
  placeWindow(Follow::Edit);
}

int LineEditor::replaceText(int at, int count, const char* text) {
  if (at < 0 || at > buffer.length) return EditBuffer::NoRoom;
  count = std::clamp(count, 0, buffer.length - at);
  const int change = recorded(at, count, false, [&] { return buffer.replaceRange(at, count, text); });
  if (change == EditBuffer::NoRoom) return change;
  if (pos >= at + count) pos += change;
  else if (pos > at) pos = at;
  placeWindow(Follow::Edit);
  return change;
}

// When the line cannot grow it stays as it was and is shown again the same
// way.
void LineEditor::replaceLine(const String& s) {
  recorded(0, buffer.length, false, [&] { return buffer.replaceRange(0, buffer.length, s.text()); });
  pos = buffer.length;
  left = 0;
  placeWindow(Follow::Motion);
}

int LineEditor::transposeAtCursor() {
  const int first = buffer.unitSize(pos);
  const int both = first + (pos + first < buffer.length ? buffer.unitSize(pos + first) : 0);
  const int behind = recorded(pos, both, false, [&] { return buffer.transposeUnits(pos); });
  placeWindow(Follow::Motion, cursorColumn());
  return behind;
}

// The change is put back as the line held it, and the cursor where it
// stood before the change.
bool LineEditor::undo() {
  const int cursor = undoLog.undo(buffer);
  if (cursor < 0) return false;
  pos = cursor;
  placeWindow(Follow::Edit);
  return true;
}

void LineEditor::discardLine() {
  // What was offered behind the line goes; the line stays as typed.
  ending = true;
  refresh();
  buffer.truncate(0);
  pos = 0;
  left = 0;
  discarded = true;
}

int LineEditor::showTemp(const String& s) {
  temp = s;
  placeWindow(Follow::Edit);
  refresh();
  return tempShown;
}

void LineEditor::hideTemp() {
  temp.release();
  tempShown = 0;
  placeWindow(Follow::Edit);
}

void LineEditor::showInstead(const String& text, int cursorAt) {
  instead = text;
  insteadCursor = cursorAt;
  showingInstead = true;
}

void LineEditor::showLine() {
  showingInstead = false;
  instead.release();
}

void LineEditor::restoreView(const View& saved) {
  pos = saved.cursor;
  left = saved.left;
  placeWindow(Follow::Edit);
}

void LineEditor::redrawLine() {
  showPrompt();
  startWindow();
}

// As a line given to editLine is placed, its end in view, and then the
// cursor moved back to where it stood.
void LineEditor::redrawAfresh() {
  showPrompt();
  onScreen.reset(width);
  const int at = pos;
  left = 0;
  pos = buffer.length;
  placeWindow(Follow::Edit);
  if (at != pos) moveCursor(at);
}

bool LineEditor::lineShownWhole() const { return left == 0 && buffer.columns(0, buffer.length) <= width; }

void LineEditor::writeWholeLine() {
  colorCommandWord();
  for (int i = 0; i < buffer.length; i += buffer.unitSize(i)) {
    useColor(colorAt(i));
    const char* bytes = buffer.kindAt(i) == StandIn ? StandInCharacter : buffer.chars + i;
    const int size = buffer.kindAt(i) == StandIn ? static_cast<int>(std::strlen(StandInCharacter)) : buffer.unitSize(i);
    for (int k = 0; k < size; ++k) putChar(bytes[k]);
  }
  useColor(std::string());
}

// ---- Drawing ----------------------------------------------------------------------

// The units of [from, to) that fit into the row, "$" for one whose second
// half would lie right of the window; the position reached.
int LineEditor::appendUnits(WindowRow& row, int from, int to) const {
  int i = from;
  while (i < to && i < buffer.length && row.size() < width) {
    const int size = buffer.unitSize(i);
    const int columns = buffer.columns(i, i + size);
    if (row.size() + columns > width) {
      row.append("$", 1, 1, colorAt(i));
      break;
    }
    if (buffer.kindAt(i) == StandIn)
      row.append(StandInCharacter, static_cast<int>(std::strlen(StandInCharacter)), 1, colorAt(i));
    else
      row.append(buffer.chars + i, size, columns, colorAt(i));
    i += size;
  }
  return i;
}

namespace {

// The whole characters of a text that fit into the row, as the line shows
// them; the columns they take.
int appendShownText(WindowRow& row, int width, const char* text, const std::string& color) {
  const int room = width - row.size();
  int taken = 0;
  for (const char* p = text; *p != '\0';) {
    const EditBuffer::Shown character = EditBuffer::shownAt(p);
    if (taken + character.columns > room) break;
    String piece;
    EditBuffer::appendShown(piece, p, character);
    row.append(piece.text(), piece.length(), character.columns, color);
    taken += character.columns;
    p += character.size;
  }
  return taken;
}

}  // namespace

int LineEditor::appendTemp(WindowRow& row) const { return appendShownText(row, width, temp.text(), std::string()); }

void LineEditor::appendSuggestion(WindowRow& row) {
  const String& rest = suggestion();
  if (!rest.empty()) appendShownText(row, width, rest.text(), colors.suggestion());
}

// The characters before the cursor are dropped from the left until the
// cursor's column lies inside the window.
void LineEditor::buildInstead(WindowRow& row) const {
  const char* text = instead.text();
  const char* cursor = text + std::clamp(insteadCursor, 0, instead.length());
  int before = 0;
  for (const char* p = text; p < cursor; p += EditBuffer::shownAt(p).size) before += EditBuffer::shownAt(p).columns;
  const char* from = text;
  while (before >= width && from < cursor) {
    const EditBuffer::Shown shown = EditBuffer::shownAt(from);
    before -= shown.columns;
    from += shown.size;
  }
  appendShownText(row, width, from, std::string());
  while (row.size() < width) row.appendBlank();
  row.cursor = std::min(before, width);
}

// From the window's edge ("^" when it cuts a unit) to the cursor, then the
// temporary text over the line, then the rest of the line up to the
// window's end ("$" when that cuts a unit) and blanks behind it. A unit the
// temporary text covers in part leaves its other column blank.
void LineEditor::buildRow(WindowRow& row) {
  row.clear();
  if (showingInstead) {
    buildInstead(row);
    return;
  }
  colorCommandWord();
  int i = left;
  if (i < buffer.length && buffer.kindAt(i) == SecondHalf) {
    row.append("^", 1, 1, colorAt(i));
    i += buffer.unitSize(i);
  }
  appendUnits(row, i, pos);
  const int column = row.size();
  tempShown = appendTemp(row);
  i = pos;
  int covered = 0;
  while (covered < tempShown && i < buffer.length) {
    covered += buffer.columns(i, i + buffer.unitSize(i));
    i += buffer.unitSize(i);
  }
  for (; covered > tempShown && row.size() < width; --covered) row.appendBlank();
  appendUnits(row, i, buffer.length);
  appendSuggestion(row);
  appendHeldNotice(row);
  while (row.size() < width) row.appendBlank();
  row.cursor = column + tempShown;
}

// Behind the line, dimmed, as far as the window has room: how many pasted
// lines wait. Gone once the line ends.
void LineEditor::appendHeldNotice(WindowRow& row) {
  if (ending || discarded) return;
  appendShownText(row, width, heldNotice().c_str(), colors.suggestion());
}

std::string LineEditor::heldNotice() const {
  const int count = heldLineCount();
  if (count == 0) return std::string();
  return " (" + std::to_string(count) + (count == 1 ? " more line)" : " more lines)");
}

void LineEditor::useColor(const std::string& color) {
  if (color == drawnColor) return;
  drawnColor = color;
  setColor(color);
}

void LineEditor::writeCells(int from, int to) {
  for (int k = from; k < to; ++k) {
    if (wanted[k].columns == 0) continue;
    useColor(wanted[k].color);
    for (char c : wanted[k].bytes) putChar(c);
  }
}

// Moves left to the first column that differs and writes up to the last
// one, then goes to the cursor: left by moveLeft, right by writing what the
// columns show. Rewriting starts at the old cursor when that stands left of
// the first difference, since the cursor moves right only by writing. A
// difference never begins in the second column of a wide character (the
// first would differ too), and writing never ends between its two.
void LineEditor::refresh() {
  // Nothing is drawn for keys nobody types (a pipe): no row is worth building.
  if (!buffer.allocated() || discarded || !keysAreTyped()) return;
  buildRow(wanted);
  if (onScreen.size() != wanted.size()) onScreen.reset(wanted.size());
  int at = onScreen.cursor;
  int first = 0;
  while (first < wanted.size() && wanted[first] == onScreen[first]) ++first;
  if (first < wanted.size()) {
    int end = wanted.size();
    while (wanted[end - 1] == onScreen[end - 1]) --end;
    if (end < wanted.size() && wanted[end].columns == 0) ++end;
    const int from = std::min(first, at);
    moveLeft(at - from);
    writeCells(from, end);
    at = end;
  }
  if (wanted.cursor < at) moveLeft(at - wanted.cursor);
  else writeCells(at, wanted.cursor);
  // Whatever is written next (a listing, the line end) is not coloured.
  useColor(std::string());
  onScreen.swap(wanted);
}

void LineEditor::killToYank(int from, int to) { buffer.copyOut(from, to - from, yankBuffer); }

// ---- The suggestion ----------------------------------------------------------------

bool LineEditor::suggesting() const {
  return !ending && !discarded && !showingInstead && temp.empty() && heldLines.empty() && pos == buffer.length &&
         buffer.length > 0 && settings().isSet("suggest");
}

const String& LineEditor::suggestion() {
  static const String none;
  if (!suggesting()) return none;
  return suggested.forLine(buffer, historyCursor.history());
}

bool LineEditor::acceptSuggestion() {
  const String rest = suggestion();
  if (rest.empty()) return false;
  insertAtCursor(rest);
  return true;
}

// ---- Words ----------------------------------------------------------------------

namespace {

// White space and the characters of "uncompletechar" end a word before the
// cursor; only a one-byte unit can be one of them.
class WordDelimiters {
 public:
  WordDelimiters() : set(settings().trimmedOption("uncompletechar")) {}
  bool at(const EditBuffer& buffer, int i) const {
    if (buffer.unitSize(i) != 1) return false;
    char c = buffer.chars[i];
    if (isWhiteSpace(static_cast<unsigned char>(c))) return true;
    const char one[] = {c, '\0'};
    return set != nullptr && findFirstOf(one, set) >= 0;
  }

 private:
  const char* set;
};

}  // namespace

// Steps over the buffer's units, not the scanner's word boundary: the start
// it gives is a position completion replaces from, which must be a unit's
// start (a blank that a mark joins is one unit here), and the characters
// of "uncompletechar" end a word too, which the boundary does not know.
void LineEditor::wordBeforeCursor(String& out, int& start, int& count) {
  WordDelimiters delimiters;
  QuoteState quotes;
  int i = 0;
  start = 0;
  while (i < pos) {
    while (i < pos && delimiters.at(buffer, i)) ++i;
    start = i;
    // A "'" that opens a word and has no partner yet opens a span that
    // the cursor is in: the word runs to the cursor.
    if (i < pos && singleQuotesGroup() && buffer.chars[i] == '\'' && quotes.outside() &&
        !singleQuoteCloses(buffer.chars + i))
      break;
    while (i < pos) {
      if (!quotes.isQuote(buffer.chars + i) && quotes.outside() && delimiters.at(buffer, i)) break;
      quotes.pass(buffer.chars + i);
      i += buffer.unitSize(i);
    }
  }
  count = pos - start;
  buffer.copyOut(start, count, out);
}

// ---- Pasted lines -------------------------------------------------------------

// The lines of the paste go in front of lines held before: they follow
// the line the paste went into.
void LineEditor::paste(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  heldLines.insert(heldLines.begin(), lines.begin() + 1, lines.end());
  insertAtCursor(String(lines.front().c_str()));
}

void LineEditor::dropHeldLines() {
  heldLines.clear();
  runHeld = false;
}

// ---- One line -------------------------------------------------------------------

EditResult LineEditor::runKey(int key) {
  if (key == PastedKey) {
    paste(pastedText());
    return EditContinue;
  }
  return bindings(key, keysAreTyped())(key, *this);
}

int LineEditor::editLine(String& line) {
  if (buffer.init() != 0) return -2;
  left = 0;
  pos = 0;
  width = 80;
  temp.release();
  tempShown = 0;
  showLine();
  discarded = false;
  ending = false;
  drawnColor.clear();
  commandWord.forget();
  suggested.forget();
  historyCursor.beginLine();
  beginLine();
  startWindow();
  if (!line.empty()) insertAtCursor(line);
  // Undo goes back as far as the line the editing began with.
  undoLog.clear();
  lastKey = 0;
  heldKey = NoHeldKey;
  EditResult result = EditContinue;
  ranHeld = runHeld && !heldLines.empty() && line.empty();
  if (ranHeld) {
    insertAtCursor(String(heldLines.front().c_str()));
    heldLines.pop_front();
    result = EditAccept;
  }
  while (result != EditAccept && result != EditEnd) {
    int key = nextKey();
    undoLog.keyBegins(pos);
    result = key < 0 ? EditEnd : runKey(key);
    if (result != EditAccept && result != EditEnd) lastKey = static_cast<uint16_t>(key);
  }
  // Enter on a line with lines held runs them; the end of input drops them.
  if (result == EditAccept) runHeld = !heldLines.empty();
  else dropHeldLines();
  // The line as it ends stays on the screen, without a suggestion.
  ending = true;
  refresh();
  undoLog.clear();
  if (result == EditEnd) {
    buffer.release();
    endLine();
    line.release();
    historyCursor.dropLine();
    return -1;
  }
  int length = 0;
  // Part of what was typed found no room, or the line no copy: the line is
  // not the one meant, and a line cut short never runs.
  if (buffer.length > 0 && !buffer.refusedForMemory()) length = buffer.copyOut(0, buffer.length, line);
  if (buffer.refusedForMemory() || (buffer.length > 0 && length == 0)) {
    conErr.write("out of memory\n");
    historyCursor.dropLine();
    line.release();
    length = 0;
  } else if (length > 0) {
    historyCursor.finishLine(line);
  } else {
    historyCursor.dropLine();
    line.release();
  }
  endLine();
  buffer.release();
  return length;
}
