// A growing array of `T`s that owns them, for the code that both programs share,
// built without the C++ standard library: what std::vector is to tintbay, for
// types that have an empty state. Its memory comes from new[]; where there is
// none, tintbay's new throws std::bad_alloc and the patcher's ends the program.
#pragma once

#include <stddef.h>

#include "base/span.hpp"
#include "base/utility.hpp"

namespace base {

template <typename T>
class Vector {
 public:
  Vector() = default;
  Vector(const Vector& other) { assign(other); }
  Vector(Vector&& other) noexcept
      : data_(Exchange(other.data_, nullptr)),
        size_(Exchange(other.size_, size_t{0})),
        capacity_(Exchange(other.capacity_, size_t{0})) {}
  Vector& operator=(const Vector& other) {
    if (this != &other) assign(other);
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      delete[] data_;
      data_ = Exchange(other.data_, nullptr);
      size_ = Exchange(other.size_, size_t{0});
      capacity_ = Exchange(other.capacity_, size_t{0});
    }
    return *this;
  }
  ~Vector() { delete[] data_; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t at) { return data_[at]; }
  const T& operator[](size_t at) const { return data_[at]; }

  void push_back(T value) {
    if (size_ == capacity_) reserve(capacity_ == 0 ? 8 : 2 * capacity_);
    data_[size_++] = Move(value);
  }
  /// Makes it hold `count` values: those it held, then empty ones.
  void resize(size_t count) {
    if (count > capacity_) reserve(Max(count, 2 * capacity_));
    // Through a local pointer: a store of a byte might otherwise change data_ and
    // size_ for all the compiler knows, and the loop could not become one memset.
    T* const data = data_;
    for (size_t i = size_; i < count; ++i) data[i] = T{};
    size_ = count;
  }
  /// Makes room for `count` values without moving them again.
  void reserve(size_t count) {
    if (count <= capacity_) return;
    T* const grown = new T[count];
    T* const data = data_;
    // All it holds fits, as size_ <= capacity_ < count; g++ is told by Min.
    const size_t held = Min(size_, count);
    for (size_t i = 0; i < held; ++i) grown[i] = Move(data[i]);
    delete[] data_;
    data_ = grown;
    capacity_ = count;
  }
  /// Makes it hold a copy of `values`, which are not its own.
  void assign(Span<const T> values) {
    clear();
    reserve(values.size());
    T* const data = data_;
    const size_t count = values.size();
    for (size_t i = 0; i < count; ++i) data[i] = values[i];
    size_ = count;
  }
  void clear() { size_ = 0; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace base
