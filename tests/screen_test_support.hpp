// Readable dumps of screens for tests: the glyphs of each row, and an attribute
// map of one letter per cell after a legend that names the attributes.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/faces/display.hpp"

namespace testing_support {

using Cells = std::span<const std::uint8_t, platform::kScreenBytes>;

/// A rectangle of cells, 1-based and inclusive; the whole screen by default.
struct Region {
  int top = 1;
  int left = 1;
  int bottom = platform::kScreenRows;
  int right = platform::kScreenColumns;
};

/// Letters for attributes in attribute maps; anything else shows as '?'.
using Legend = std::map<char, std::uint8_t>;

/// The region's rows as UTF-8 glyph lines, each ended by '\n'.
std::string Glyphs(Cells cells, Region region = {});
/// The region's rows with each cell's attribute as its legend letter.
std::string Attributes(Cells cells, const Legend& legend, Region region = {});
/// Lines each ended by '\n', for comparing with the dumps.
std::string Lines(const std::vector<std::string>& lines);
/// `text` repeated `count` times.
std::string Repeat(const std::string& text, int count);

}  // namespace testing_support
