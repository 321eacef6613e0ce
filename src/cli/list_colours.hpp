// tintbay --list: every part's current colour, read from the aircraft files of
// the current directory, grouped by aircraft as in the menus.
#pragma once

#include <optional>
#include <string_view>

#include "platform/faces/byte_files.hpp"
#include "platform/faces/swatches.hpp"
#include "print/printer.hpp"

namespace cli {

/// Lists the parts of every aircraft, or of the one `aircraft_name` names, with
/// each part's colour byte, and a sample of its colour given `swatches`. A file
/// that cannot be read gets one line on `errors` and the listing goes on. Reads
/// through `files` only, changing nothing. Returns the exit status: 0, 1 when a
/// file could not be read, 2 for a name that names no one aircraft.
int ListColours(platform::ByteFiles& files, std::optional<std::string_view> aircraft_name,
                print::Printer& out, platform::Swatches* swatches, print::Printer& errors);

}  // namespace cli
