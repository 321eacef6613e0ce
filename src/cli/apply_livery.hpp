// tintbay --apply: the colours of a livery, which --list printed or which was
// written in its shape, given back to the parts it lists.
#pragma once

#include <string_view>

#include "cli/part_changes.hpp"
#include "platform/faces/swatches.hpp"
#include "print/printer.hpp"

namespace cli {

/// Reads the livery `source` names whole (a file, or the standard input for "-"),
/// then takes what a change holds and checks every line (ReadLivery). Only when
/// every line is sound, it gives each part listed the colour listed, leaving
/// alone those that hold it already: one job for each aircraft file, whole or not
/// at all (MakeChanges), a line for each part changed and a last line of totals.
/// Returns the exit status: 0 when every part listed has its colour; 1 when the
/// livery could not be read, another tintbay works here, or a file was not
/// changed; 2 for a livery with a bad line, each told with its number and why, or
/// with no part at all, and nothing is then changed; 128 + the signal that ended
/// a job.
int ApplyLivery(std::string_view source, const Services& services, print::Printer& out,
                platform::Swatches* swatches, print::Printer& errors);

}  // namespace cli
