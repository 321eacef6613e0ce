// The colour selection screen: sixteen colours in a box to the right of the
// other menus, and a note below them.
#pragma once

#include <string_view>

#include "screen/console.hpp"

namespace colours {

/// Draws the colour menu and its note over the screen as it stands and returns
/// the chosen colour's code text ("00" to "10").
std::string_view SelectColour(screen::Console& console);

}  // namespace colours
