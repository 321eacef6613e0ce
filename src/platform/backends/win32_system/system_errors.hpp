// What the program makes of the system's error codes (GetLastError): the failure
// words of a program that cannot be started, the errors of files loaded and
// written back, and of the program's own files. One table for every backend of
// DOS over Win32.
#pragma once

#include "platform/faces/byte_files.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

/// The failure words for a system error of starting a program: "Out of memory"
/// for memory, "Illegal function call" for anything else.
Failure FailureOfStarting(unsigned long error);

/// The file error for a system error code; `otherwise` for one that names no
/// cause of its own.
FileError FileErrorOf(unsigned long error, FileError otherwise);

/// Why a file of the program's own could not be made, written or moved into place,
/// for the system error that came once nothing stood in the way of it.
WriteError WriteErrorOf(unsigned long error);

}  // namespace platform
