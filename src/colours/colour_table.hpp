// The sixteen colours of the colour menu and the colour code each one writes
// into the aircraft file: item 1 is "00", every other item its own number in hex.
#pragma once

#include <array>
#include <string_view>

namespace colours {

struct ColourEntry {
  std::string_view label;      ///< shown in the colour menu
  std::string_view code_text;  ///< two lower-case hex digits
};

inline constexpr std::array<ColourEntry, 16> kColourTable{{
    {"Black", "00"},
    {"Shade Of Gray 1", "02"},
    {"Shade Of Gray 2", "03"},
    {"White", "04"},
    {"Red", "05"},
    {"Green", "06"},
    {"Blue", "07"},
    {"Orange", "08"},
    {"Yellow", "09"},
    {"Brown", "0a"},
    {"Tan", "0b"},
    {"Coral/Copper", "0c"},
    {"Olive", "0d"},
    {"Dark Aqua", "0e"},
    {"Pink ", "0f"},
    {"Lime", "10"},
}};

/// Colour `number`, 1 to 16.
constexpr const ColourEntry& ColourTable(int number) {
  return kColourTable.at(static_cast<std::size_t>(number - 1));
}

}  // namespace colours
