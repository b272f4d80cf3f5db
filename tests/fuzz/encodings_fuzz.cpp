// The character walk in both encodings (the low bit of the first byte
// picks UTF-8, the rest is the text): every character has at least one
// byte and at most two columns, the inline walk and the shape agree, a
// walk that starts at a boundary goes on as the whole walk does, and the
// edit buffer's units are those of the walk however the line was built up
// or cut. In UTF-8 the rest of the input then drives the line editor as
// keys, every byte a key, as a UTF-8 terminal sends them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/text_encoding.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_fault.h"

#include "editor/edit_buffer.h"
#include "tests/unit/editor/completing_editor.h"

namespace {

std::vector<int> walk(const char* text, int length) {
  std::vector<int> starts;
  for (int i = 0; i < length;) {
    const CharacterShape shape = characterShape(text + i, length - i);
    FUZZ_CHECK(shape.size >= 1 && i + shape.size <= length);
    FUZZ_CHECK(shape.size == characterSize(text + i));
    FUZZ_CHECK(shape.width >= 0 && shape.width <= 2);
    for (int k = 1; k < shape.size && k <= 8; ++k) FUZZ_CHECK(characterShape(text + i, k).size <= k);
    starts.push_back(i);
    i += shape.size;
  }
  return starts;
}

void checkWalk(const String& text) {
  const char* t = text.text();
  const int length = text.length();
  const std::vector<int> starts = walk(t, length);
  int width = 0;
  for (int start : starts) width += characterShape(t + start, length - start).width;
  FUZZ_CHECK(textWidth(t) == width);
  for (size_t k = 1; k < starts.size() && k <= 16; ++k) {
    std::vector<int> rest = walk(t + starts[k], length - starts[k]);
    FUZZ_CHECK(rest.size() == starts.size() - k);
    for (size_t j = 0; j < rest.size(); ++j) FUZZ_CHECK(rest[j] + starts[k] == starts[k + j]);
  }
}

std::string logical(const EditBuffer& buffer) {
  String out;
  buffer.copyOut(0, buffer.length, out);
  return std::string(out.text(), out.length());
}

// The kinds a buffer holding this logical text gets at once.
std::string freshKinds(const std::string& text) {
  EditBuffer fresh;
  if (fresh.init() != 0) return "";
  fresh.insertText(text.c_str(), 0);
  return std::string(reinterpret_cast<const char*>(fresh.cellKinds), fresh.length);
}

std::string kindsOf(const EditBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.cellKinds), buffer.length);
}

void checkUnits(const EditBuffer& buffer) {
  for (int i = 0; i < buffer.length; ++i) {
    const CellKind kind = buffer.kindAt(i);
    if (kind == FirstHalf) FUZZ_CHECK(i + 1 < buffer.length && buffer.kindAt(i + 1) == SecondHalf);
    if (kind == SecondHalf) FUZZ_CHECK(i > 0 && buffer.kindAt(i - 1) == FirstHalf);
    if (kind == Continuation) FUZZ_CHECK(i > 0);
  }
  int at = 0;
  while (at < buffer.length) {
    FUZZ_CHECK(buffer.isUnitStart(at));
    const int size = buffer.unitSize(at);
    FUZZ_CHECK(buffer.unitSizeBefore(at + size) == size);
    at += size;
  }
  FUZZ_CHECK(at == buffer.length);
}

void checkEditBuffer(const String& text, int seed) {
  const bool utf8 = textEncoding() == TextEncoding::Utf8;
  EditBuffer buffer;
  if (buffer.init() != 0) return;
  buffer.insertText(text.text(), 0);
  const std::string whole(text.text(), text.length());
  FUZZ_CHECK(logical(buffer) == whole);
  FUZZ_CHECK(buffer.columns(0, buffer.length) == EditBuffer::displayWidth(text.text()));
  checkUnits(buffer);
  if (!utf8) return;
  // Built up from pieces, at the end and at the start, the units are those
  // of the whole line (pieces may cut characters in two).
  const int piece = 1 + seed % 7;
  EditBuffer appended, prepended;
  if (appended.init() != 0 || prepended.init() != 0) return;
  for (int i = 0; i < text.length(); i += piece) {
    appended.insertText(whole.substr(i, piece).c_str(), appended.length);
    const int from = text.length() - i - piece;
    const int start = from < 0 ? 0 : from;
    prepended.insertText(whole.substr(start, from < 0 ? piece + from : piece).c_str(), 0);
  }
  FUZZ_CHECK(logical(appended) == whole && kindsOf(appended) == kindsOf(buffer));
  FUZZ_CHECK(logical(prepended) == whole && kindsOf(prepended) == kindsOf(buffer));
  // A unit taken out, or two swapped, leave the units of what is left.
  int at = 0;
  for (int k = 0; k < seed % 5 && at < buffer.length; ++k) at += buffer.unitSize(at);
  if (at < buffer.length) {
    EditBuffer cut;
    if (cut.init() != 0) return;
    cut.insertText(text.text(), 0);
    cut.deleteAt(at);
    checkUnits(cut);
    FUZZ_CHECK(kindsOf(cut) == freshKinds(logical(cut)));
    buffer.transposeUnits(at);
    checkUnits(buffer);
    FUZZ_CHECK(kindsOf(buffer) == freshKinds(logical(buffer)));
  }
}

// Every byte a key; a 0 byte and the next one an extended key.
std::vector<int> keyStream(const uint8_t* data, size_t size) {
  std::vector<int> keys;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) keys.push_back(0x100 + data[++i]);
    else if (data[i] != 0) keys.push_back(data[i]);
  }
  return keys;
}

void checkEditor(const uint8_t* data, size_t size) {
  yankBuffer.release();
  FuzzEditor editor(1 + data[0] % 24);
  editor.files = {"\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\xbf",
                  "e\xcc\x81x", "\xf0\x9f\x98\x80 a", "\xff\xfe"};
  editor.commands = {"\xe3\x81\x82", "a\xcc\x81"};
  editor.add(keyStream(data + 1, size - 1));
  for (int lines = 0; lines < 1000; ++lines) {
    String line;
    if (editor.run(line) < 0) break;
  }
  yankBuffer.release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TextEncodingScope encoding((data[0] & 1) != 0 ? TextEncoding::Utf8 : TextEncoding::ShiftJis);
  const String text = inputText(data + 1, size - 1);
  checkWalk(text);
  checkEditBuffer(text, data[0] >> 1);
  if (textEncoding() == TextEncoding::Utf8) checkEditor(data, size);
  return 0;
}
