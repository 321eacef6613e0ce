// The part selection screen: the chosen aircraft's parts in a framed menu below
// the aircraft menu.
#pragma once

#include "catalogue/aircraft_catalogue.hpp"
#include "screen/console.hpp"

namespace catalogue {

/// Draws the part menu of `aircraft` over the main screen and returns the chosen
/// part number, 1 to the aircraft's part count.
int SelectPart(screen::Console& console, const AircraftEntry& aircraft);

}  // namespace catalogue
