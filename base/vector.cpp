#include "base/vector.h"

#include <algorithm>
#include <cstdlib>

#include "base/scan.h"

Vector::~Vector() { clear(); std::free(items); }

void Vector::clear() {
  for (int i = 0; i < count_; ++i) {
    delete items[i];
    items[i] = nullptr;
  }
  count_ = 0;
}

Object* Vector::clone() const {
  auto* copy = new Vector;
  for (int i = 0; i < count_; ++i) {
    if (items[i]) copy->append(items[i]->clone());
  }
  return copy;
}

int Vector::reserve(int n) {
  if (capacity_ >= n) return 0;
  auto** grown = static_cast<Object**>(std::realloc(items, sizeof(Object*) * n));
  if (!grown) return -1;
  for (int i = capacity_; i < n; ++i) grown[i] = nullptr;
  items = grown;
  capacity_ = n;
  return 0;
}

int Vector::append(Object* element) {
  if (!element) return -2;
  // One slot always stays free, so the array is null-terminated.
  while (count_ + 1 >= capacity_) {
    if (reserve(capacity_ + 10) < 0) return -1;
  }
  items[count_++] = element;
  return 0;
}

int Vector::appendAmortized(Object* element) {
  if (element && count_ + 1 >= capacity_ && reserve(capacity_ * 2 + 10) < 0) return -1;
  return append(element);
}

Object* Vector::removeAt(int index) {
  if (index < 0 || index >= count_) return nullptr;
  Object* element = items[index];
  for (int i = index; i + 1 < count_; ++i) items[i] = items[i + 1];
  items[--count_] = nullptr;
  return element;
}

void Vector::swap(int i, int k) {
  Object* t = items[i];
  items[i] = items[k];
  items[k] = t;
}

static int compareElements(const void* x, const void* y) {
  Object* a = *static_cast<Object* const*>(x);
  Object* b = *static_cast<Object* const*>(y);
  Comparable* ca = a ? a->comparable() : nullptr;
  Comparable* cb = b ? b->comparable() : nullptr;
  if (!ca && !cb) return 0;
  if (!ca) return -1;  // elements without an order come first
  if (!cb) return 1;
  return ca->compare(*cb);
}

void Vector::sort() {
  if (items && count_ >= 2) std::qsort(items, count_, sizeof(Object*), compareElements);
}

// An exchange sort: quadratic and not stable, which keeps the listing order
// of equal elements exactly as it has always been.
void Vector::sortBy(Comparator& comparator) {
  if (!items || count_ < 2) return;
  for (int i = 0; i + 1 < count_; ++i) {
    for (int k = i + 1; k < count_; ++k) {
      if (!items[i] || comparator.compare(items[i], items[k]) > 0) swap(i, k);
    }
  }
}

void Vector::sortStable(Comparator& comparator) {
  if (!items || count_ < 2) return;
  std::stable_sort(items, items + count_,
                   [&comparator](Object* a, Object* b) { return comparator.compare(a, b) < 0; });
}

void Vector::unique() {
  if (!items || count_ < 2) return;
  while (!items[0] && count_ > 1) removeAt(0);
  Comparable* last = items[0] ? items[0]->comparable() : nullptr;
  if (!last) return;
  for (int i = 1; i < count_;) {
    Comparable* current = items[i] ? items[i]->comparable() : nullptr;
    if (!current || last->compare(*current) == 0) {
      delete removeAt(i);
      continue;
    }
    last = current;
    ++i;
  }
}

// Where the word starting at `pos` ends (the scanner's word boundary), not
// past `end`: quotes left open run to it.
static int wordEnd(const char* t, int pos, int end) {
  QuoteState quotes;
  const int at = static_cast<int>(wordEnd(t + pos, quotes) - t);
  return at < end ? at : end;
}

// The words that repeated splitWord calls would give, found in one pass:
// after the first word every remainder is trimmed at both ends, so the end
// of the text moves in once, past its trailing white space.
WordWalk::WordWalk(const String& words) : text(words), end(words.length()) {
  const char* t = text.text();
  trimmedEnd = end;
  while (trimmedEnd > 0 && isWhiteSpace(static_cast<unsigned char>(t[trimmedEnd - 1])))
    --trimmedEnd;
}

bool WordWalk::next(const char*& start, int& length) {
  if (pos >= end) return false;
  const char* t = text.text();
  while (pos < end && isWhiteSpace(static_cast<unsigned char>(t[pos]))) ++pos;
  int stop = wordEnd(t, pos, end);
  start = t + pos;
  length = stop - pos;
  pos = stop;
  end = trimmedEnd;
  return true;
}

// Calls use(start, length) for each word of `text` in order.
template <typename Use>
static void forEachWord(const String& text, Use use) {
  WordWalk walk(text);
  const char* start;
  int length;
  while (walk.next(start, length)) use(start, length);
}

int Vector::splitWords(const String& text) {
  int words = 0;
  forEachWord(text, [&](const char* start, int length) {
    auto* word = new String(start, length);
    if (appendAmortized(word) == 0) {
      ++words;
    } else {
      delete word;
    }
  });
  return words;
}

namespace {

// True when the text is one word: not empty, and no white space (nor a
// NUL byte) in it, so no quote can make it a word of several.
bool oneWord(const String& text) {
  const char* t = text.text();
  for (int i = 0; i < text.length(); ++i)
    if (t[i] == '\0' || isWhiteSpace(static_cast<unsigned char>(t[i]))) return false;
  return !text.empty();
}

}  // namespace

int Vector::replaceWords(int first, const String& text) {
  String source(text);  // `text` may be one of the elements replaced
  // One word, the most common call's arguments, shares the text.
  if (first < count_ && oneWord(source)) {
    *static_cast<String*>(items[first]) = source;
    while (count_ > first + 1) delete removeAt(count_ - 1);
    return 1;
  }
  int next = first;
  forEachWord(source, [&](const char* start, int length) {
    if (next < count_) {
      static_cast<String*>(items[next++])->assign(start, length);
      return;
    }
    auto* word = new String(start, length);
    if (appendAmortized(word) == 0)
      ++next;
    else
      delete word;
  });
  while (count_ > next) delete removeAt(count_ - 1);
  return next - first;
}

int appendText(Vector& list, const String& text) {
  auto* copy = new String(text);
  if (list.appendAmortized(copy) == 0) return 0;
  delete copy;
  return -1;
}
