// The root of the class tree: every class with virtual operations derives
// from Object, so containers can own and delete anything through it.
#pragma once

class Comparable;

class Object {
 public:
  virtual ~Object() = default;
  // A new heap copy, or null when the object cannot be copied.
  virtual Object* clone() const { return nullptr; }
  // The object's ordering view, or null when it has no order.
  virtual Comparable* comparable() { return nullptr; }
};

class Comparable : public Object {
 public:
  Comparable* comparable() override { return this; }
  // Below, equal to or above 0.
  virtual int compare(const Comparable& other) const = 0;
};
