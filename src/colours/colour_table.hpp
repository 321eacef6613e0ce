// The sixteen colours of the colour menu and the colour code each one writes
// into the aircraft file: item 1 is "00", every other item its own number in hex.
// Each also has the PC colour in which the command line shows a sample of it.
#pragma once

#include <array>
#include <string_view>

namespace colours {

struct ColourEntry {
  std::string_view label;      ///< shown in the colour menu
  std::string_view code_text;  ///< two lower-case hex digits
  int pc_colour;               ///< the nearest of the PC's sixteen, which a swatch shows it in
};

// The PC has no orange, tan, coral or olive: those take the nearest colour it has,
// which they share with another.
inline constexpr std::array<ColourEntry, 16> kColourTable{{
    {"Black", "00", 0},
    {"Shade Of Gray 1", "02", 8},
    {"Shade Of Gray 2", "03", 7},
    {"White", "04", 15},
    {"Red", "05", 4},
    {"Green", "06", 2},
    {"Blue", "07", 1},
    {"Orange", "08", 12},
    {"Yellow", "09", 14},
    {"Brown", "0a", 6},
    {"Tan", "0b", 6},
    {"Coral/Copper", "0c", 12},
    {"Olive", "0d", 2},
    {"Dark Aqua", "0e", 3},
    {"Pink ", "0f", 13},
    {"Lime", "10", 10},
}};

/// Colour `number`, 1 to 16.
constexpr const ColourEntry& ColourTable(int number) {
  return kColourTable.at(static_cast<std::size_t>(number - 1));
}

namespace detail {
constexpr bool PcColoursAreThePcs() {
  for (const ColourEntry& colour : kColourTable) {
    if (colour.pc_colour < 0 || colour.pc_colour > 15) return false;
  }
  return true;
}
static_assert(PcColoursAreThePcs(), "every PC colour is one of the sixteen, 0 to 15");
}  // namespace detail

}  // namespace colours
