// A value that may be missing, for the code that both programs share, built
// without the C++ standard library: what std::optional is to tintbay, for values
// of types that have an empty state (numbers, enumerations, small structs, texts
// and vectors of the shared code), which the missing value holds.
#pragma once

#include "base/utility.hpp"

namespace base {

/// What a missing value is made from: `return kNone;`.
struct None {
  constexpr explicit None(int) {}
};
inline constexpr None kNone{0};

template <typename T>
class Optional;

namespace detail {
template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<Optional<T>> = true;
}  // namespace detail

template <typename T>
class Optional {
 public:
  constexpr Optional() = default;
  constexpr Optional(None) {}                                          // NOLINT: as std::nullopt
  constexpr Optional(const T& value) : value_(value), held_(true) {}   // NOLINT: as std::optional
  constexpr Optional(T&& value) : value_(Move(value)), held_(true) {}  // NOLINT: as std::optional

  constexpr bool has_value() const { return held_; }
  constexpr explicit operator bool() const { return held_; }
  /// The value; only where there is one.
  constexpr T& operator*() { return value_; }
  constexpr const T& operator*() const { return value_; }
  constexpr T* operator->() { return &value_; }
  constexpr const T* operator->() const { return &value_; }
  /// The value, or `otherwise` where there is none.
  constexpr T value_or(T otherwise) const& { return held_ ? value_ : otherwise; }
  constexpr T value_or(T otherwise) && { return held_ ? Move(value_) : otherwise; }

  friend constexpr bool operator==(const Optional& a, const Optional& b) {
    return a.held_ == b.held_ && (!a.held_ || a.value_ == b.value_);
  }
  /// True when there is a value and it is `b`.
  template <typename U>
  requires(!detail::kIsOptional<U> &&
           requires(const T& value, const U& other) { value == other; }) friend constexpr bool
  operator==(const Optional& a, const U& b) {
    return a.held_ && a.value_ == b;
  }

 private:
  T value_{};
  bool held_ = false;
};

}  // namespace base
