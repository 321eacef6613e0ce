// Characters owned and ended by a null character, for the code that both
// programs share, built without the C++ standard library: what std::string and
// std::wstring are to tintbay, as far as names and paths need them. A String is
// a Text wherever one is taken, as everything with data() and size() is.
#pragma once

#include <stddef.h>

#include "base/text.hpp"
#include "base/vector.hpp"

namespace base {

/// What an empty string's data() gives: a null character alone.
template <typename Char>
inline constexpr Char kNoCharacters[1] = {};

template <typename Char>
class BasicString {
 public:
  using value_type = Char;  ///< as the standard library's strings name it

  BasicString() = default;
  explicit BasicString(Text text) requires(sizeof(Char) == 1) { Append(text); }

  /// The same characters as another type of text, std::string or std::wstring of
  /// tintbay's: `std::string(text)`.
  template <typename Other>
  requires requires(const Char* data, size_t size) { Other(data, size); }
  explicit operator Other() const { return Other(data(), size()); }

  const Char* data() const { return chars_.empty() ? kNoCharacters<Char> : chars_.data(); }
  /// The characters with a null character after them, for the C library.
  const Char* c_str() const { return data(); }
  /// The characters to write into, as many as size().
  Char* writable() { return chars_.data(); }
  size_t size() const { return chars_.empty() ? 0 : chars_.size() - 1; }
  bool empty() const { return size() == 0; }
  const Char* begin() const { return data(); }
  const Char* end() const { return data() + size(); }
  Char operator[](size_t at) const { return chars_[at]; }

  BasicString& Append(const Char* data, size_t size) {
    NoObjectIsLarger(size);
    const size_t at = this->size();
    resize(at + size);
    for (size_t i = 0; i < size; ++i) chars_[at + i] = data[i];
    return *this;
  }
  BasicString& Append(Text text) requires(sizeof(Char) == 1) { return Append(text.data(), text.size()); }
  BasicString& operator+=(Text text) requires(sizeof(Char) == 1) { return Append(text); }
  BasicString& operator+=(Char c) { return Append(&c, 1); }
  /// Makes it hold `count` characters: those it held, then null characters.
  void resize(size_t count) {
    NoObjectIsLarger(count);
    chars_.resize(count + 1);
    chars_[count] = Char{};
  }

 private:
  Vector<Char> chars_;  ///< the characters and a null character, once there are any
};

using String = BasicString<char>;
/// The system's own UTF-16 text on Windows.
using WideString = BasicString<wchar_t>;

}  // namespace base
