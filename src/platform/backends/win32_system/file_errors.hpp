// What the byte files of both programs make of the system's error codes
// (GetLastError): the errors of files loaded and written back. Written in the
// shared code's subset of C++ (base/); what tintbay alone makes of them is in
// system_errors.hpp.
#pragma once

#include "platform/faces/byte_files.hpp"

namespace platform {

/// The file error for a system error code; `otherwise` for one that names no
/// cause of its own.
FileError FileErrorOf(unsigned long error, FileError otherwise);

}  // namespace platform
