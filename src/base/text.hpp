// A view of characters held elsewhere, as the two programs' shared code passes
// text: names, words, lines and bytes to write. It stands where std::string_view
// would, in code built without the C++ standard library, and takes any text that
// has data() and size(), so that the rest of tintbay passes its own strings as
// they are.
#pragma once

#include <stddef.h>

#include "base/utility.hpp"

namespace base {

class Text {
 public:
  /// The position of what is not found.
  static constexpr size_t kNowhere = static_cast<size_t>(-1);

  constexpr Text() = default;
  constexpr Text(const char* data, size_t size) : data_(data), size_(size) {}
  /// A text ended by a null character, such as a literal.
  constexpr Text(const char* text) : data_(text), size_(__builtin_strlen(text)) {}  // NOLINT: as a literal
  template <typename String>
  requires ContiguousOf<const String, const char>
  constexpr Text(const String& text)
      : data_(text.data()), size_(text.size()) {}  // NOLINT: as std::string_view

  /// The same characters as another type of text, std::string or std::string_view
  /// of tintbay's: `std::string(text)`.
  template <typename Other>
  requires requires(const char* data, size_t size) { Other(data, size); }
  constexpr explicit operator Other() const { return Other(data_, size_); }

  constexpr const char* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }
  constexpr char operator[](size_t at) const { return data_[at]; }
  constexpr char front() const { return data_[0]; }

  /// Up to `count` characters from `at` on, fewer where the text ends first; none
  /// from past its end.
  constexpr Text substr(size_t at, size_t count = kNowhere) const {
    at = Min(at, size_);
    return Text(data_ + at, Min(count, size_ - at));
  }
  constexpr void remove_prefix(size_t count) {
    data_ += count;
    size_ -= count;
  }

  constexpr bool starts_with(Text prefix) const;
  constexpr bool starts_with(char c) const { return size_ > 0 && data_[0] == c; }

  /// Where `c` is first, from `from` on; kNowhere when it is not there.
  constexpr size_t find(char c, size_t from = 0) const {
    for (size_t at = from; at < size_; ++at) {
      if (data_[at] == c) return at;
    }
    return kNowhere;
  }
  /// Where `c` is last; kNowhere when it is not there.
  constexpr size_t rfind(char c) const {
    for (size_t at = size_; at > 0; --at) {
      if (data_[at - 1] == c) return at - 1;
    }
    return kNowhere;
  }
  /// Where the last of any of `characters` is; kNowhere when none is there.
  constexpr size_t find_last_of(Text characters) const {
    for (size_t at = size_; at > 0; --at) {
      if (characters.find(data_[at - 1]) != kNowhere) return at - 1;
    }
    return kNowhere;
  }

 private:
  const char* data_ = "";
  size_t size_ = 0;
};

/// Texts are compared wherever one of either side is a Text or a String of base,
/// the other side anything that is a text (a literal, a std::string).
constexpr bool operator==(Text a, Text b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
constexpr bool Text::starts_with(Text prefix) const { return substr(0, prefix.size()) == prefix; }

/// `c` in lower case where it is an ASCII capital; any other character as it is.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// In the order of the characters' byte values, as strcmp orders.
constexpr bool operator<(Text a, Text b) {
  const size_t common = Min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace base
