// tintbay --set: one part recoloured without the menus, by the road the menus
// take (MakeChanges).
#pragma once

#include <string_view>

#include "cli/part_changes.hpp"
#include "platform/faces/swatches.hpp"
#include "print/printer.hpp"

namespace cli {

/// The names of one change, as the command line gives them.
struct SetNames {
  std::string_view aircraft;
  std::string_view part;
  std::string_view colour;
};

/// Gives the part that `names` name the colour they name, and prints the old and
/// the new value with the aircraft and the part (PrintChange), each colour with a
/// sample given `swatches`; also when the byte holds that colour already, which
/// is a change the patcher makes all the same. "d.exe" and "ff" are gone
/// afterwards, however it ends. Returns the exit status: 0 when the part has its
/// new colour; 1 when another tintbay works here, the file could not be read or
/// the job failed, with the reason on `errors` as the failed-job notice words
/// it; 2 for a name that names nothing or more than one thing, with the choices;
/// 128 + the signal when one ended the job.
int SetColour(const SetNames& names, const Services& services, print::Printer& out,
              platform::Swatches* swatches, print::Printer& errors);

}  // namespace cli
