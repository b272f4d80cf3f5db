// A growable array that keeps its first few elements inside itself: a
// short list costs no allocation.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// `items` points either at the inline storage or at one heap block with space for `room` elements.
// Slots below `count` hold live objects and the rest is raw memory, hence the placement new and
// explicit destructor calls.
template <typename T, size_t Inline>
class InlineVector {
  static_assert(Inline > 0, "room for one element at least");

 public:
  InlineVector() = default;
  // Elements are copied one by one because `items` may point into the object itself. No move
  // constructor exists, so moving a vector copies it too.
  InlineVector(const InlineVector& other) {
    reserve(other.count);
    for (const T& item : other) push_back(item);
  }
  InlineVector& operator=(const InlineVector& other) {
    if (this == &other) return *this;
    clear();
    reserve(other.count);
    for (const T& item : other) push_back(item);
    return *this;
  }
  ~InlineVector() {
    clear();
    if (items != local()) ::operator delete(items);
  }

  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  T& operator[](size_t i) { return items[i]; }
  const T& operator[](size_t i) const { return items[i]; }
  T& back() { return items[count - 1]; }
  const T& back() const { return items[count - 1]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }

  // Allocates exactly `wanted` slots; growing moves the elements, so earlier pointers, references
  // and iterators into the vector no longer hold.
  void reserve(size_t wanted) {
    if (wanted <= room) return;
    T* grown = static_cast<T*>(::operator new(wanted * sizeof(T)));
    for (size_t i = 0; i < count; ++i) {
      new (grown + i) T(std::move(items[i]));
      items[i].~T();
    }
    if (items != local()) ::operator delete(items);
    items = grown;
    room = wanted;
  }
  T& emplace_back() {
    // Doubling keeps appends cheap on average: with Inline 4 the room goes 4, 8, 16.
    if (count == room) reserve(2 * room);
    new (items + count) T();
    return items[count++];
  }
  void push_back(const T& item) {
    if (count == room) {
      T copy(item);  // `item` may be an element that growing moves
      reserve(2 * room);
      new (items + count) T(std::move(copy));
    } else {
      new (items + count) T(item);
    }
    ++count;
  }
  // Destroys from the last element back and keeps the room, so refilling needs no new allocation.
  void clear() {
    while (count > 0) items[--count].~T();
  }

 private:
  T* local() { return reinterpret_cast<T*>(storage); }
  alignas(T) unsigned char storage[Inline * sizeof(T)];
  T* items = local();
  size_t count = 0;
  size_t room = Inline;
};
