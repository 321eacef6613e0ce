// Parts given new colour bytes without the menus, by the road the menus take:
// the start-up copy of the patcher, then for each aircraft file one patch script
// with all of that file's bytes and one run of the patcher, through the same
// command interpreter. --set and --apply make their changes here, and tell each
// one in the same line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/faces/byte_files.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/file_system.hpp"
#include "platform/faces/streams.hpp"
#include "platform/faces/swatches.hpp"
#include "print/printer.hpp"

namespace cli {

/// What a change reads the old colours with and makes the change through.
struct Services {
  platform::ByteFiles& byte_files;  ///< read only
  platform::FileSystem& files;
  platform::CommandInterpreter& interpreter;
  platform::InputStream& input;        ///< the standard input, where --apply - reads a livery
  std::string_view installed_patcher;  ///< as patch::InstallCommand takes it
  std::string_view installed_place;    ///< as patch::PatchJob takes it
  /// Takes what a change holds until it ends (the directory's lock, the watch on
  /// requests to end), before it reads an aircraft file: false, once it has told
  /// why, when another tintbay works in the directory.
  std::function<bool()> begin_change;
};

/// One part and the colour byte it is to hold.
struct PartChange {
  int aircraft;  ///< 1 to 8
  int part;      ///< 1 to the aircraft's part count
  std::uint8_t old_value;
  std::uint8_t new_value;
};

/// "LearJet [FS5.0a], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xAE: Green (06)
/// -> Red (05)": the aircraft, the part, where its byte lies, the old and the new
/// colour, each colour with a sample given `swatches`; and the line's end.
print::Printer& PrintChange(print::Printer& out, platform::Swatches* swatches, const PartChange& change);

/// "tintbay: sim2.air not changed: file is read-only" on `errors`; the exit status 1.
int NotChanged(print::Printer& errors, std::string_view aircraft_file, std::string_view reason);

/// What became of a set of changes.
struct ChangesMade {
  int status = 0;         ///< 0; 1 when a file was not changed or the job failed; 128 + a signal
  std::size_t parts = 0;  ///< the changes made
  std::size_t files = 0;  ///< the files they are in
};

/// Makes `changes` file by file, in the order in which each file first comes: all
/// of one file's in one job, whole or not at all, and then a line for each
/// (PrintChange), on `errors` after "tintbay: changed: " where `out` cannot be
/// written. A job that fails, or whose patch script cannot be written, gets its
/// NotChanged line and the other files go on; a failure of the platform (no
/// interpreter to start) is told and ends the changes, as a request to end does,
/// both leaving the files changed so far as they are. "d.exe" and "ff" are there
/// only while a change needs them, and gone afterwards however it ends.
ChangesMade MakeChanges(std::span<const PartChange> changes, const Services& services, print::Printer& out,
                        platform::Swatches* swatches, print::Printer& errors);

}  // namespace cli
