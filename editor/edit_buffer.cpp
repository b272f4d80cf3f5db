#include "editor/edit_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// A double-byte character whose second byte the screen can show as it is.
bool formsPair(const char* p) {
  // The terminating zero counts as a control byte, so a lead byte at the end of the text never
  // pairs with it and a walk cannot step over the end.
  return characterSize(p) == 2 && !EditBuffer::isControlByte(static_cast<unsigned char>(p[1]));
}

}  // namespace

int EditBuffer::init() {
  release();
  chars = static_cast<char*>(std::malloc(InitialCapacity + 1));
  if (chars == nullptr) return -1;
  cellKinds = static_cast<unsigned char*>(std::malloc(InitialCapacity + 1));
  if (cellKinds == nullptr) {
    std::free(chars);
    chars = nullptr;
    return -1;
  }
  capacity = InitialCapacity;
  length = 0;
  failedCapacity = 0;
  ++changes;
  terminate();
  return 0;
}

void EditBuffer::release() {
  std::free(chars);
  std::free(cellKinds);
  chars = nullptr;
  cellKinds = nullptr;
  length = 0;
  capacity = 0;
}

// The arrays grow by half again, so a long line (a paste, piped input)
// costs a few copies rather than one per key; when that much is not to be
// had, by what is needed.
int EditBuffer::grow(int needed) {
  if (failedCapacity != 0 && needed >= failedCapacity) return -1;
  const int exact = needed + 40;
  const int ample = capacity <= 0x3FFFFFFF / 3 * 2 ? capacity + capacity / 2 : exact;
  for (int size : {ample > exact ? ample : exact, exact}) {
    auto* newChars = static_cast<char*>(std::realloc(chars, size + 1));
    if (newChars == nullptr) continue;
    chars = newChars;
    auto* newKinds = static_cast<unsigned char*>(std::realloc(cellKinds, size + 1));
    if (newKinds == nullptr) continue;
    cellKinds = newKinds;
    capacity = size;
    return 0;
  }
  failedCapacity = needed;
  return -1;
}

int EditBuffer::makeRoom(int at, int n) {
  if (chars == nullptr || n < 0 || at < 0 || at > length) return -1;
  if (n > capacity - length) {
    if (length > 0x3FFFFFFF - n - 40) return -1;
    if (grow(length + n) != 0) return -1;
  }
  std::memmove(chars + at + n, chars + at, length - at);
  std::memmove(cellKinds + at + n, cellKinds + at, length - at);
  length += n;
  ++changes;
  terminate();
  return 0;
}

// Leaves the units unsettled: replaceRange and restoreBytes still have bytes to write after it,
// and call resegment once when the content is final.
void EditBuffer::removeBytes(int at, int n) {
  if (n <= 0 || at < 0 || at >= length) return;
  if (n > length - at) n = length - at;
  std::memmove(chars + at, chars + at + n, length - at - n);
  std::memmove(cellKinds + at, cellKinds + at + n, length - at - n);
  length -= n;
  ++changes;
  terminate();
}

void EditBuffer::removeRange(int at, int n) {
  unitsRejoined = false;
  if (n <= 0 || at < 0 || at >= length) return;
  removeBytes(at, n);
  // The changed range is empty, but the bytes on both sides of the seam are now neighbours and may
  // form a different character.
  resegment(at, at);
}

int EditBuffer::insertKey(int key, int at) {
  unitsRejoined = false;
  if (key <= 0 || (key >= 0x100 && key < 0x200)) return 0;
  if (key >= 0x200) {
    // The high byte comes first: key 0x82A0 is stored as 0x82, 0xA0.
    const char pair[] = {static_cast<char>(key >> 8), static_cast<char>(key), '\0'};
    return insertText(pair, at);
  }
  const char single[] = {static_cast<char>(key), '\0'};
  return insertText(single, at);
}

int EditBuffer::deleteAt(int at) {
  unitsRejoined = false;
  if (at < 0 || at >= length) return 0;
  // Measured before the removal, which moves the kinds of the following text into this place.
  int n = unitSize(at);
  removeRange(at, n);
  return n;
}

void EditBuffer::truncate(int n) {
  unitsRejoined = false;
  if (chars == nullptr || n < 0 || n > length) return;
  length = n;
  ++changes;
  terminate();
  resegment(n, n);
}

int EditBuffer::transposeUnits(int at) {
  unitsRejoined = false;
  if (at < 0 || at >= length) return at;
  const int first = unitSize(at);
  const int second = at + first < length ? unitSize(at + first) : 0;
  if (second == 0) return at;
  const int both = first + second;
  char* bytes = static_cast<char*>(std::malloc(both));
  auto* kinds = static_cast<unsigned char*>(std::malloc(both));
  if (bytes != nullptr && kinds != nullptr) {
    std::memcpy(bytes, chars + at + first, second);
    std::memcpy(bytes + second, chars + at, first);
    // The kinds travel with their bytes, since a control unit and a typed caret with a letter
    // differ only there.
    std::memcpy(kinds, cellKinds + at + first, second);
    std::memcpy(kinds + second, cellKinds + at, first);
    std::memcpy(chars + at, bytes, both);
    std::memcpy(cellKinds + at, kinds, both);
    ++changes;
    resegment(at, at + both);
    // The two may have become one, or parts of others.
    if (!isUnitStart(at + second)) unitsRejoined = true;
  }
  std::free(bytes);
  std::free(kinds);
  return at + both;
}

int EditBuffer::displayLength(const char* s) {
  int n = 0;
  for (; s != nullptr && *s != '\0'; ++s) n += isControlByte(static_cast<unsigned char>(*s)) ? 2 : 1;
  return n;
}

EditBuffer::Shown EditBuffer::shownAt(const char* p) {
  const int c = static_cast<unsigned char>(*p);
  if (isControlByte(c)) return {1, 2, false};
  if (textEncoding() != TextEncoding::Utf8) {
    // In this encoding a byte is a column, so size serves as both.
    const int size = formsPair(p) ? 2 : 1;
    return {size, size, false};
  }
  const CharacterShape shape = characterShape(p, 1 << 30);
  return {shape.size, shape.standIn ? 1 : shape.width, shape.standIn};
}

void EditBuffer::appendShown(String& out, const char* p, const Shown& shown) {
  const int c = static_cast<unsigned char>(*p);
  if (isControlByte(c)) out.append('^').append(controlLetter(c));
  else if (shown.standIn) out.append(StandInCharacter);
  else out.append(p, shown.size);
}

int EditBuffer::displayWidth(const char* s) {
  int width = 0;
  for (const char* p = s; p != nullptr && *p != '\0';) {
    const Shown shown = shownAt(p);
    width += shown.columns;
    p += shown.size;
  }
  return width;
}

void EditBuffer::appendShown(String& out, const char* s) {
  for (const char* p = s; p != nullptr && *p != '\0';) {
    const Shown shown = shownAt(p);
    appendShown(out, p, shown);
    p += shown.size;
  }
}

// Writes exactly displayLength(s) bytes, which the caller must have opened. That is why formsPair
// refuses a control trail byte: 0x82 0x03 measures 1 + 2 = 3 and is stored as 0x82, "^", "C";
// taken as a pair it would fill only two. The terminator is not written here.
void EditBuffer::storeDisplayForm(const char* s, int at) {
  const bool pairs = textEncoding() != TextEncoding::Utf8;
  ++changes;
  while (*s != '\0') {
    int c = static_cast<unsigned char>(*s);
    if (isControlByte(c)) {
      chars[at] = '^';
      chars[at + 1] = controlLetter(c);
      cellKinds[at] = FirstHalf;
      cellKinds[at + 1] = SecondHalf;
      at += 2;
      s += 1;
    } else if (pairs && formsPair(s)) {
      chars[at] = s[0];
      chars[at + 1] = s[1];
      cellKinds[at] = FirstHalf;
      cellKinds[at + 1] = SecondHalf;
      at += 2;
      s += 2;
    } else {
      chars[at] = s[0];
      // In UTF-8 this kind is provisional for every byte of a longer character until resegment
      // runs.
      cellKinds[at] = SingleCell;
      at += 1;
      s += 1;
    }
  }
}

int EditBuffer::insertText(const char* s, int at) {
  unitsRejoined = false;
  if (s == nullptr || *s == '\0') return 0;
  int n = displayLength(s);
  if (makeRoom(at, n) != 0) return 0;
  storeDisplayForm(s, at);
  resegment(at, at + n);
  return n;
}

int EditBuffer::replaceRange(int at, int oldCount, const char* s) {
  unitsRejoined = false;
  if (chars == nullptr || at < 0 || at > length) return NoRoom;
  if (oldCount > length - at) oldCount = length - at;
  if (oldCount < 0) oldCount = 0;
  if (s == nullptr) s = "";
  int n = displayLength(s);
  int change = n - oldCount;
  // Only the difference in length is moved, and room is made before anything is overwritten, so a
  // failure leaves the line as it was. Replacing 5 bytes by "ab" gives change = -3: three bytes go
  // at at + 2, then two are overwritten.
  if (change > 0 && makeRoom(at + oldCount, change) != 0) return NoRoom;
  if (change < 0) removeBytes(at + n, -change);
  storeDisplayForm(s, at);
  resegment(at, at + n);
  return change;
}

int EditBuffer::copyOut(int from, int count, String& out) const {
  out.release();
  if (from < 0) from = 0;
  if (count > length - from) count = length - from;
  if (count <= 0) return 0;
  // The logical text is never longer than the display form.
  char* logical = static_cast<char*>(std::malloc(count));
  if (logical == nullptr) return 0;
  int n = 0;
  for (int i = from; i < from + count; ++i) {
    // A control unit cut by the end of the range is copied as a plain "^". Whole ones shrink:
    // "a^Ib", with a tab in the middle, gives three bytes.
    bool control = i + 1 < from + count && controlUnitAt(i);
    if (control) {
      logical[n++] = controlLetter(static_cast<unsigned char>(chars[++i]));
    } else {
      logical[n++] = chars[i];
    }
  }
  out.assign(logical, n);
  std::free(logical);
  return out.length();
}

int EditBuffer::restoreBytes(int at, int count, const std::string& bytes, const std::string& kinds) {
  unitsRejoined = false;
  if (chars == nullptr || at < 0 || at > length || kinds.size() != bytes.size()) return -1;
  count = count < 0 ? 0 : (count > length - at ? length - at : count);
  const int n = static_cast<int>(bytes.size());
  if (n > count && makeRoom(at + count, n - count) != 0) return -1;
  if (n < count) removeBytes(at + n, count - n);
  std::memcpy(chars + at, bytes.data(), bytes.size());
  // The saved kinds tell resegment which carets are control units; the bytes alone could not.
  std::memcpy(cellKinds + at, kinds.data(), kinds.size());
  ++changes;
  resegment(at, at + n);
  return 0;
}

// ---- The character model ------------------------------------------------------

int EditBuffer::unitSize(int at) const {
  if (at < 0 || at >= length) return 1;
  int end = at + 1;
  // A three-byte wide character has the kinds FirstHalf, SecondHalf, Continuation and measures 3.
  if (cellKinds[at] == FirstHalf && end < length && cellKinds[end] == SecondHalf) ++end;
  while (end < length && cellKinds[end] == Continuation) ++end;
  return end - at;
}

int EditBuffer::unitSizeBefore(int at) const {
  if (at <= 0 || at > length) return 1;
  int start = at - 1;
  while (start > 0 && cellKinds[start] == Continuation) --start;
  if (start > 0 && cellKinds[start] == SecondHalf && cellKinds[start - 1] == FirstHalf) --start;
  return at - start;
}

bool EditBuffer::isUnitStart(int at) const {
  if (at >= length) return true;
  const int kind = cellKinds[at];
  // A second half without a first half before it counts as a unit of its own.
  return kind != Continuation && (kind != SecondHalf || at == 0 || cellKinds[at - 1] != FirstHalf);
}

int EditBuffer::boundaryAtOrAfter(int at) const {
  if (at <= 0) return 0;
  while (at < length && !isUnitStart(at)) ++at;
  return at;
}

int EditBuffer::columnStart(int at) const {
  if (at >= length) return at;
  while (at > 0 && cellKinds[at] == Continuation) --at;
  return at;
}

int EditBuffer::columns(int from, int to) const {
  if (to < from) return -columns(to, from);
  int n = 0;
  const int end = to < length ? to : length;
  for (int i = from < 0 ? 0 : from; i < end; ++i)
    if (fillsColumn(cellKinds[i])) ++n;
  // With five one-column bytes, columns(3, 7) is 2 for the text plus 2 for the positions past the
  // end.
  if (to > length) n += to - (from > length ? from : length);
  return n;
}

int EditBuffer::advanceColumns(int from, int n) const {
  int i = from;
  for (int counted = 0; counted < n; ++i) {
    // Past the end each position is one column, so the rest is plain addition.
    if (i >= length) return i + (n - counted);
    if (i >= 0 && fillsColumn(cellKinds[i])) ++counted;
  }
  while (i >= 0 && i < length && cellKinds[i] == Continuation) ++i;
  return i;
}

int EditBuffer::retreatColumns(int to, int n) const {
  int i = to;
  for (int counted = 0; counted < n;) {
    // The result may be negative: five columns left of position 2 in one-byte text is -3.
    if (i <= 0) return i - (n - counted);
    --i;
    if (i >= length || fillsColumn(cellKinds[i])) ++counted;
  }
  return i;
}

int EditBuffer::nextControlUnit(int at, int end) const {
  while (at < length && at < end && !controlUnitAt(at)) ++at;
  return at;
}

// The walk is given the bytes up to the next control unit, looked for only
// as far as the character may reach: a character that ends four bytes or
// more before the limit (the longest code point) ended by itself.
CharacterShape EditBuffer::shapeAt(int at) const {
  int limit = at + 1;
  for (int reach = 16;; reach *= 2) {
    // The search resumes at the old limit, so widening the reach does not scan bytes twice.
    limit = nextControlUnit(limit, at + reach);
    const CharacterShape shape = characterShape(chars + at, limit - at);
    // With 16 bytes given, a 12-byte character is accepted, while one of 14 is measured again with
    // a reach of 32.
    if (limit >= length || controlUnitAt(limit) || shape.size + 4 <= limit - at) return shape;
  }
}

// Kinds follow from the shape of each character; a control unit keeps its
// own. Bytes just before the change that were not UTF-8 may now begin a
// character with what follows, and the unit before them may grow into the
// change or join that character: the walk starts at that unit. A
// character's shape depends only on its own bytes and those after it, so
// the walk stops at the first unit behind the change that began a unit
// before it too: from there on the units are those the line had. Neither
// that nor the shapes look further than the characters reach, so a change
// costs what the text around it holds, not the length of the line.
void EditBuffer::resegment(int changeStart, int changeEnd) {
  unitsRejoined = false;
  if (textEncoding() != TextEncoding::Utf8 || chars == nullptr) return;
  int i = changeStart;
  while (i > 0 && i > changeStart - 4 && cellKinds[i - 1] == StandIn) --i;
  // One unit further back, because the change may extend it, as a combining mark does.
  if (i > 0) i -= unitSizeBefore(i);
  while (i < length) {
    // Skipped whole: walked as text, its caret and letter would become two one-column units.
    if (controlUnitAt(i)) {
      i += 2;
      continue;
    }
    if (i >= changeEnd && beganUnit(cellKinds[i])) break;
    const CharacterShape shape = shapeAt(i);
    // Two columns need two bytes to carry both halves, so a one-byte character is held to one.
    const int width = shape.standIn || shape.size < 2 ? 1 : shape.width;
    const CellKind first = shape.standIn ? StandIn : width == 1 ? SingleCell : FirstHalf;
    for (int k = 0; k < shape.size; ++k) {
      const CellKind kind = k == 0 ? first : (k == 1 && width == 2) ? SecondHalf : Continuation;
      // Inside the change the old kinds are provisional, so only a difference outside it shows
      // that neighbouring text was divided anew.
      const bool kept = i + k < changeStart || i + k >= changeEnd;
      if (kept && cellKinds[i + k] != kind) unitsRejoined = true;
      cellKinds[i + k] = kind;
    }
    i += shape.size;
  }
  // Catches joins the comparison misses: a mark typed behind "e" becomes a Continuation within the
  // change, while the kind of "e" stays SingleCell.
  if (!isUnitStart(changeStart) || !isUnitStart(changeEnd)) unitsRejoined = true;
}
