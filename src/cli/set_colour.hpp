// tintbay --set: one part recoloured without the menus, by the road the menus
// take: the start-up copy of the patcher, the patch script and the patcher's
// command line, through the same command interpreter.
#pragma once

#include <string_view>

#include "platform/faces/byte_files.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/file_system.hpp"
#include "platform/faces/swatches.hpp"
#include "print/printer.hpp"

namespace cli {

/// The names of one change, as the command line gives them.
struct SetNames {
  std::string_view aircraft;
  std::string_view part;
  std::string_view colour;
};

/// What a change reads the old colour with and makes the change through.
struct Services {
  platform::ByteFiles& byte_files;  ///< read only
  platform::FileSystem& files;
  platform::CommandInterpreter& interpreter;
  std::string_view installed_patcher;  ///< as patch::InstallCommand takes it
  std::string_view installed_place;    ///< as patch::PatchJob takes it
};

/// Gives the part that `names` name the colour they name, and prints the old and
/// the new value: "sim2.air 0xAE: White (04) -> Red (05)", each with a sample of
/// its colour given `swatches`. "d.exe" and "ff" are gone afterwards, however it
/// ends. Returns the exit status: 0 when the part has its new colour; 1 when the
/// file could not be read or the job failed, with the reason on `errors` as a
/// failed job words it, and when `out` cannot be written, the change made and so
/// told on `errors`; 2 for a name that names nothing or more than one
/// thing, with the choices; 128 + the signal when one ended the job.
int SetColour(const SetNames& names, const Services& services, print::Printer& out,
              platform::Swatches* swatches, print::Printer& errors);

}  // namespace cli
