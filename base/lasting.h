// A global object that is never destroyed.
#pragma once

// Built by constant initialisation, before any code runs, and left alone
// at the program's end, so the end costs nothing and nothing can use it
// after its destruction.
template <typename T>
union Lasting {
  template <typename... Args>
  constexpr explicit Lasting(Args... args) : value(args...) {}
  ~Lasting() {}
  T value;
};
