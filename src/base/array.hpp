// A fixed number of `T`s held in place, for constant tables of the code that both
// programs share, built without the C++ standard library: what std::array is to
// tintbay. An aggregate, made as one: `Array<int, 2> pair = {{1, 2}};`.
#pragma once

#include <stddef.h>

namespace base {

template <typename T, size_t N>
struct Array {
  T elements[N];

  constexpr size_t size() const { return N; }
  constexpr const T* data() const { return elements; }
  constexpr const T* begin() const { return elements; }
  constexpr const T* end() const { return elements + N; }
  constexpr const T& operator[](size_t at) const { return elements[at]; }
};

}  // namespace base
