// The colour bytes of an aircraft file as tintbay reads them: through the
// patcher's own file layer, read-only, each shown by its colour's label.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/vector.hpp"
#include "catalogue/aircraft_catalogue.hpp"
#include "colours/colour_table.hpp"
#include "platform/faces/byte_files.hpp"
#include "platform/faces/swatches.hpp"
#include "print/printer.hpp"

namespace cli {

/// The file offset of `part`'s colour byte: its address less the patcher's load address.
std::size_t FileOffsetOf(const catalogue::PartEntry& part);

/// The byte that `colour`'s code text writes into the file.
std::uint8_t ColourByteOf(const colours::ColourEntry& colour);

/// An aircraft file's bytes, or why its colour bytes cannot be read.
struct ColourBytes {
  std::optional<std::string_view> error;  ///< the words a failed-job notice gives
  base::Vector<std::uint8_t> bytes;
};

/// Loads `aircraft_file` through `files`, which changes nothing, and checks that it
/// holds the colour byte of every one of `parts`.
ColourBytes LoadColourBytes(platform::ByteFiles& files, std::string_view aircraft_file,
                            std::span<const catalogue::PartEntry> parts);

/// How a byte that no colour of the menu gives is shown: "code 0x13, not in the
/// colour menu", which --apply takes back.
inline constexpr std::string_view kCodeShown = "code 0x";
inline constexpr std::string_view kNotInTheMenu = ", not in the colour menu";

/// "Red (05)": the colour menu's label and code for `value`, or "code 0x13, not in
/// the colour menu" for a byte that no colour of the menu gives. Given `swatches`,
/// a sample of the colour and a blank come first, three blanks for a byte of no
/// colour, so that the labels line up.
print::Printer& PrintColour(print::Printer& out, platform::Swatches* swatches, std::uint8_t value);

/// "0xAE", as a file offset is shown.
print::Printer& PrintOffset(print::Printer& out, std::size_t offset);

}  // namespace cli
