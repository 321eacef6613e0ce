// The patcher installed with the program: in the install layout's own directory
// for it beside the program's (bin/tintbay, libexec/tintbay/tintbay.ovl), found
// from where the program itself lies, never through PATH.
#pragma once

#include <string>
#include <string_view>

namespace entry {

/// The patcher installed with the program at `program_path` (absolute): its path,
/// without "." or ".." steps, when a regular file is there; else empty.
std::string InstalledPatcherOf(std::string_view program_path);

/// InstalledPatcherOf the running program, as the system names its file; empty
/// where the system does not tell it.
std::string InstalledPatcher();

}  // namespace entry
