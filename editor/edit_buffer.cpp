#include "editor/edit_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// A double-byte character whose second byte the screen can show as it is.
bool formsPair(const char* p) {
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

int EditBuffer::makeRoom(int at, int n) {
  if (chars == nullptr || n < 0 || at < 0 || at > length) return -1;
  if (n > capacity - length) {
    if (length > 0x3FFFFFFF - n) return -1;
    int grown = length + n + 40;
    auto* newChars = static_cast<char*>(std::realloc(chars, grown + 1));
    if (newChars == nullptr) return -1;
    chars = newChars;
    auto* newKinds = static_cast<unsigned char*>(std::realloc(cellKinds, grown + 1));
    if (newKinds == nullptr) return -1;
    cellKinds = newKinds;
    capacity = grown;
  }
  std::memmove(chars + at + n, chars + at, length - at);
  std::memmove(cellKinds + at + n, cellKinds + at, length - at);
  length += n;
  terminate();
  return 0;
}

void EditBuffer::removeRange(int at, int n) {
  if (n <= 0 || at < 0 || at >= length) return;
  if (n > length - at) n = length - at;
  std::memmove(chars + at, chars + at + n, length - at - n);
  std::memmove(cellKinds + at, cellKinds + at + n, length - at - n);
  length -= n;
  terminate();
}

int EditBuffer::insertKey(int key, int at) {
  if (key <= 0 || (key >= 0x100 && key < 0x200)) return 0;
  if (key >= 0x200) {
    const char pair[] = {static_cast<char>(key >> 8), static_cast<char>(key), '\0'};
    return insertText(pair, at);
  }
  const char single[] = {static_cast<char>(key), '\0'};
  return insertText(single, at);
}

int EditBuffer::deleteAt(int at) {
  if (at < 0 || at >= length) return 0;
  int n = unitSize(at);
  removeRange(at, n);
  return n;
}

void EditBuffer::truncate(int n) {
  if (chars == nullptr || n < 0 || n > length) return;
  length = n;
  terminate();
}

int EditBuffer::displayWidth(const char* s) {
  int width = 0;
  for (; s != nullptr && *s != '\0'; ++s)
    width += isControlByte(static_cast<unsigned char>(*s)) ? 2 : 1;
  return width;
}

void EditBuffer::storeDisplayForm(const char* s, int at) {
  while (*s != '\0') {
    int c = static_cast<unsigned char>(*s);
    if (isControlByte(c)) {
      chars[at] = '^';
      chars[at + 1] = controlLetter(c);
      cellKinds[at] = FirstHalf;
      cellKinds[at + 1] = SecondHalf;
      at += 2;
      s += 1;
    } else if (formsPair(s)) {
      chars[at] = s[0];
      chars[at + 1] = s[1];
      cellKinds[at] = FirstHalf;
      cellKinds[at + 1] = SecondHalf;
      at += 2;
      s += 2;
    } else {
      chars[at] = s[0];
      cellKinds[at] = SingleCell;
      at += 1;
      s += 1;
    }
  }
}

int EditBuffer::insertText(const char* s, int at) {
  if (s == nullptr || *s == '\0') return 0;
  int width = displayWidth(s);
  if (makeRoom(at, width) != 0) return 0;
  storeDisplayForm(s, at);
  return width;
}

int EditBuffer::replaceRange(int at, int oldCount, const char* s) {
  if (chars == nullptr || at < 0 || at > length) return NoRoom;
  if (oldCount > length - at) oldCount = length - at;
  if (oldCount < 0) oldCount = 0;
  if (s == nullptr) s = "";
  int width = displayWidth(s);
  int change = width - oldCount;
  if (change > 0 && makeRoom(at + oldCount, change) != 0) return NoRoom;
  if (change < 0) removeRange(at + width, -change);
  storeDisplayForm(s, at);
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
    bool control = cellKinds[i] == FirstHalf && chars[i] == '^' && i + 1 < from + count &&
                   cellKinds[i + 1] == SecondHalf;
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

int EditBuffer::unitSize(int at) const {
  if (at < 0 || at + 1 >= length) return 1;
  return cellKinds[at] == FirstHalf && cellKinds[at + 1] == SecondHalf ? 2 : 1;
}

int EditBuffer::unitSizeBefore(int at) const {
  if (at < 2 || at > length) return 1;
  return cellKinds[at - 1] == SecondHalf && cellKinds[at - 2] == FirstHalf ? 2 : 1;
}
