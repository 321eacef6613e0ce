// The program's text is UTF-8: the standard streams carry it, and names from
// outside come in it. One character of it decoded, for what counts, cuts or
// shows text character by character. Both programs decode so, in the shared
// code's subset of C++ (base/).
#pragma once

#include <stddef.h>

#include "base/text.hpp"

namespace platform {

/// True for a byte that goes on a UTF-8 character (10xxxxxx), not one that
/// begins one.
constexpr bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// A character at the start of a text: its length in bytes and its code point.
struct Utf8Character {
  size_t length = 0;  ///< 0 when the text begins with no valid UTF-8 character
  char32_t code = 0;
};

/// The character that `text` begins with, when it is valid UTF-8: in its shortest
/// form, no surrogate half, nothing past U+10FFFF. An empty text has none.
constexpr Utf8Character DecodeUtf8(base::Text text) {
  if (text.empty()) return {};
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  if (lead < 0x80) return {1, lead};
  size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuationByte(byte(i))) return {};
    code = code << 6 | (byte(i) & 0x3F);
  }
  constexpr char32_t kFirstOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kFirstOfLength[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
  return {length, code};
}

/// The length in bytes of the first character of `text`, whatever it is: a valid
/// UTF-8 character, else the one byte that stands for itself. 0 for an empty text.
constexpr size_t CharacterLength(base::Text text) {
  if (text.empty()) return 0;
  const size_t length = DecodeUtf8(text).length;
  return length > 0 ? length : 1;
}

}  // namespace platform
