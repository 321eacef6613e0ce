// A view of `T`s held elsewhere, one after the other: what std::span would be to
// the code that both programs share, built without the C++ standard library. It
// takes an array, or any range with data() and size() (a std::vector or
// std::array of tintbay's, a base::Vector of the shared code).
#pragma once

#include <stddef.h>

#include "base/utility.hpp"

namespace base {

template <typename T>
class Span {
 public:
  constexpr Span() = default;
  constexpr Span(T* data, size_t size) : data_(data), size_(size) {}
  template <size_t N>
  constexpr Span(T (&array)[N]) : data_(array), size_(N) {}  // NOLINT: as std::span
  template <typename Range>
  requires ContiguousOf<Range, T>
  constexpr Span(Range&& range) : data_(range.data()), size_(range.size()) {}  // NOLINT: as std::span

  constexpr T* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr T* begin() const { return data_; }
  constexpr T* end() const { return data_ + size_; }
  constexpr T& operator[](size_t at) const { return data_[at]; }

  /// `count` elements from `at` on; the caller keeps them within the span.
  constexpr Span subspan(size_t at, size_t count) const { return Span(data_ + at, count); }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

template <typename T, size_t N>
Span(T (&)[N]) -> Span<T>;

}  // namespace base
