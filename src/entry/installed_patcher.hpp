// The patcher installed with the program, found from where the program itself
// lies, never through PATH: on POSIX in the install layout's own directory for it
// beside the program's (bin/tintbay, libexec/tintbay/tintbay.ovl), on Windows
// beside tintbay.exe. One body for each (posix/installed_patcher.cpp,
// win32/installed_patcher.cpp).
#pragma once

#include <string>
#include <string_view>

namespace entry {

/// The patcher installed with the program at `program_path` (absolute): its path
/// when a file that is no directory is there, else empty. On POSIX the path has no
/// "." or ".." steps.
std::string InstalledPatcherOf(std::string_view program_path);

/// InstalledPatcherOf the running program, as the system names its file; empty
/// where the system does not tell it.
std::string InstalledPatcher();

}  // namespace entry
