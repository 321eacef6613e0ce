// What the byte files of both programs make of the system's error numbers: the
// errors of files loaded and written back. Written in the shared code's subset of
// C++ (base/); what tintbay alone makes of them is in system_errors.hpp.
#pragma once

#include "platform/faces/byte_files.hpp"

namespace platform {

/// The file error for an `errno`; `otherwise` for one that names no cause of its own.
FileError FileErrorOf(int error, FileError otherwise);

/// True for an errno of chmod from a file system that keeps no Unix modes (FAT):
/// it has no call for them, or refuses them to everyone.
bool KeepsNoModes(int error);

}  // namespace platform
