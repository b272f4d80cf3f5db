// The growable array of owned objects, the iterator interface and the
// comparator used to sort.
#pragma once

#include "base/object.h"
#include "base/string.h"

class Comparator : public Object {
 public:
  virtual int compare(Object* a, Object* b) = 0;
};

class Iterator : public Object {
 public:
  virtual void next() = 0;
  virtual Object* current() = 0;
  virtual bool more() { return current() != nullptr; }
};

class Vector : public Object {
 public:
  Vector() = default;
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
  ~Vector() override;

  Object* clone() const override;

  // 0; -2 for a null element; -1 when no room could be made.
  int append(Object* element);
  // append for lists that may grow long: the array at least doubles when it
  // has to grow, so n appends cost linear time (append adds 10 slots).
  int appendAmortized(Object* element);
  int reserve(int n);
  // Hands the element back to the caller; null when out of range.
  Object* removeAt(int index);
  // Removes and deletes every element.
  void clear();

  int count() const { return count_; }
  int capacity() const { return capacity_; }
  Object* at(int i) const { return (i >= 0 && i < count_) ? items[i] : nullptr; }
  Object* operator[](int i) const { return at(i); }
  // Element i as a String; callers use this on vectors that hold Strings.
  String* stringAt(int i) const { return static_cast<String*>(at(i)); }
  void swap(int i, int k);

  void sort();
  void sortBy(Comparator& comparator);
  // O(n log n); elements the comparator finds equal keep their order.
  void sortStable(Comparator& comparator);
  void unique();
  // Appends one String per word of `text`; returns how many.
  int splitWords(const String& text);
  // Replaces the elements from `first` on (Strings) with the words of
  // `text`, reusing the Strings that are there; returns how many words.
  int replaceWords(int first, const String& text);

 private:
  Object** items = nullptr;
  int capacity_ = 0;
  int count_ = 0;
};

// The words of a text as splitWords cuts them (white space outside double
// quotes between them), one after another, without copying them.
class WordWalk {
 public:
  explicit WordWalk(const String& words);
  // The next word: true with where it starts in the text and its length
  // (a text of white space alone gives one empty word, as splitWords does);
  // false after the last.
  bool next(const char*& start, int& length);

 private:
  String text;
  int pos = 0;
  int end;
  int trimmedEnd;
};

// Appends a copy of `text`; 0, or -1 when it could not be stored.
int appendText(Vector& list, const String& text);
