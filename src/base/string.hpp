// Characters owned and ended by a null character, for the code that both
// programs share, built without the C++ standard library: what std::string and
// std::wstring are to tintbay, as far as names and paths need them. A String is
// a Text wherever one is taken, as everything with data() and size() is.
#pragma once

#include <stddef.h>

#include "base/text.hpp"
#include "base/utility.hpp"

namespace base {

template <typename Char>
class BasicString {
 public:
  using value_type = Char;  ///< as the standard library's strings name it

  BasicString() = default;
  BasicString(const Char* data, size_t size) { Append(data, size); }
  explicit BasicString(Text text) requires(sizeof(Char) == 1) { Append(text); }
  BasicString(const BasicString& other) { Append(other.data(), other.size()); }
  BasicString(BasicString&& other) noexcept
      : data_(Exchange(other.data_, nullptr)),
        size_(Exchange(other.size_, size_t{0})),
        capacity_(Exchange(other.capacity_, size_t{0})) {}
  BasicString& operator=(const BasicString& other) {
    if (this != &other) {
      clear();
      Append(other.data(), other.size());
    }
    return *this;
  }
  BasicString& operator=(BasicString&& other) noexcept {
    if (this != &other) {
      delete[] data_;
      data_ = Exchange(other.data_, nullptr);
      size_ = Exchange(other.size_, size_t{0});
      capacity_ = Exchange(other.capacity_, size_t{0});
    }
    return *this;
  }
  ~BasicString() { delete[] data_; }

  /// The same characters as another type of text, std::string or std::wstring of
  /// tintbay's: `std::string(text)`.
  template <typename Other>
  requires requires(const Char* data, size_t size) { Other(data, size); }
  explicit operator Other() const { return Other(data(), size_); }

  const Char* data() const { return data_ != nullptr ? data_ : kEmpty; }
  /// The characters with a null character after them, for the C library.
  const Char* c_str() const { return data(); }
  /// The characters to write into, as many as size().
  Char* writable() { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Char* begin() const { return data(); }
  const Char* end() const { return data() + size_; }
  Char operator[](size_t at) const { return data_[at]; }

  BasicString& Append(const Char* data, size_t size) {
    Reserve(size_ + size);
    for (size_t i = 0; i < size; ++i) data_[size_ + i] = data[i];
    size_ += size;
    data_[size_] = Char{};
    return *this;
  }
  BasicString& Append(Text text) requires(sizeof(Char) == 1) { return Append(text.data(), text.size()); }
  BasicString& operator+=(Text text) requires(sizeof(Char) == 1) { return Append(text); }
  BasicString& operator+=(Char c) { return Append(&c, 1); }
  /// Makes it hold `count` characters: those it held, then null characters.
  void resize(size_t count) {
    Reserve(count);
    for (size_t i = size_; i < count; ++i) data_[i] = Char{};
    size_ = count;
    data_[size_] = Char{};
  }
  void clear() {
    size_ = 0;
    if (data_ != nullptr) data_[0] = Char{};
  }

 private:
  static constexpr Char kEmpty[1] = {};
  static constexpr size_t kLeast = 16;  ///< characters held at the least, once any are

  // Room for `count` characters and the null character after them, which the
  // caller writes.
  void Reserve(size_t count) {
    if (data_ != nullptr && count < capacity_) return;
    size_t room = 2 * capacity_;
    if (room <= count) room = count + 1;
    if (room < kLeast) room = kLeast;
    Char* grown = new Char[room];
    for (size_t i = 0; i < size_; ++i) grown[i] = data_[i];
    delete[] data_;
    data_ = grown;
    capacity_ = room;
  }

  Char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

using String = BasicString<char>;
/// The system's own UTF-16 text on Windows.
using WideString = BasicString<wchar_t>;

/// The two texts one after the other.
inline String operator+(Text a, Text b) {
  String joined(a);
  joined.Append(b);
  return joined;
}

}  // namespace base
