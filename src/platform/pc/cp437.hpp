// Code page 437, the PC's character set, and its Unicode glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The glyph that code page 437 shows for `code` (177 is U+2592 ▒, 201 U+2554 ╔).
char32_t Cp437ToUnicode(std::uint8_t code);
/// The code of a typed character, when code page 437 has it (controls excepted).
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);
/// Appends `character` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace platform
