// What the program makes of the system's error codes (GetLastError): the failure
// words by what it was doing when the error came, and the errors of files loaded
// and written back. One table for every backend of DOS over Win32.
#pragma once

#include "platform/faces/byte_files.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

/// The failure words for a system error of opening, creating or replacing a file.
Failure FailureOfOpening(unsigned long error);
/// The failure words for a system error of writing a file.
Failure FailureOfWriting(unsigned long error);
/// The failure words for a system error of starting a program: "Out of memory"
/// for memory, "Illegal function call" for anything else.
Failure FailureOfStarting(unsigned long error);

/// The file error for a system error code; `otherwise` for one that names no
/// cause of its own.
FileError FileErrorOf(unsigned long error, FileError otherwise);

}  // namespace platform
