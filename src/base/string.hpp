// Characters owned and ended by a null character, for the code that both
// programs share, built without the C++ standard library: what std::string is to
// tintbay, as far as names and paths need it. A String is a Text wherever one is
// taken, as everything with data() and size() is.
#pragma once

#include <stddef.h>
#include <string.h>

#include "base/text.hpp"
#include "base/utility.hpp"

namespace base {

class String {
 public:
  String() = default;
  explicit String(Text text) { Append(text); }
  String(const String& other) { Append(other); }
  String(String&& other) noexcept
      : data_(Exchange(other.data_, nullptr)),
        size_(Exchange(other.size_, size_t{0})),
        capacity_(Exchange(other.capacity_, size_t{0})) {}
  String& operator=(const String& other) {
    if (this != &other) {
      clear();
      Append(other);
    }
    return *this;
  }
  String& operator=(String&& other) noexcept {
    if (this != &other) {
      delete[] data_;
      data_ = Exchange(other.data_, nullptr);
      size_ = Exchange(other.size_, size_t{0});
      capacity_ = Exchange(other.capacity_, size_t{0});
    }
    return *this;
  }
  ~String() { delete[] data_; }

  /// The same characters as another type of text, std::string of tintbay's:
  /// `std::string(text)`.
  template <typename Other>
    requires requires(const char* data, size_t size) { Other(data, size); }
  explicit operator Other() const {
    return Other(data(), size_);
  }

  const char* data() const { return data_ != nullptr ? data_ : ""; }
  /// The characters with a null character after them, for the C library.
  const char* c_str() const { return data(); }
  /// The characters to write into, as many as size().
  char* writable() { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size_; }
  char operator[](size_t at) const { return data_[at]; }

  String& Append(Text text) {
    Reserve(size_ + text.size());
    if (!text.empty()) memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
    data_[size_] = '\0';
    return *this;
  }
  String& operator+=(Text text) { return Append(text); }
  String& operator+=(char c) { return Append(Text(&c, 1)); }
  /// Makes it hold `count` characters: those it held, then null characters.
  void resize(size_t count) {
    Reserve(count);
    if (count > size_) memset(data_ + size_, 0, count - size_);
    size_ = count;
    data_[size_] = '\0';
  }
  void clear() {
    size_ = 0;
    if (data_ != nullptr) data_[0] = '\0';
  }

 private:
  // Room for `count` characters and the null character after them.
  void Reserve(size_t count) {
    if (data_ != nullptr && count < capacity_) return;
    const size_t room = Max(count + 1, 2 * capacity_);
    char* grown = new char[room];
    if (size_ > 0) memcpy(grown, data_, size_);
    grown[size_] = '\0';
    delete[] data_;
    data_ = grown;
    capacity_ = room;
  }

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// The two texts one after the other.
inline String operator+(Text a, Text b) {
  String joined(a);
  joined.Append(b);
  return joined;
}

}  // namespace base
