// What tintbay makes of the system's error codes (GetLastError): the failure
// words by what it was doing when the error came, the errors of the program's own
// files, and the system's own message. One table for every backend of DOS over
// Win32; the errors of files loaded and written back are in file_errors.hpp.
#pragma once

#include <string>

#include "platform/backends/win32_system/file_errors.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

/// The failure words for a system error of opening or creating a file.
Failure FailureOfOpening(unsigned long error);
/// The failure words for a system error of writing a file that is open.
Failure FailureOfWriting(unsigned long error);
/// The failure words for a system error of starting a program: "Out of memory"
/// for memory, "Illegal function call" for anything else.
Failure FailureOfStarting(unsigned long error);

/// Why a file of the program's own could not be made, written or moved into place,
/// for the system error that came once nothing stood in the way of it.
WriteError WriteErrorOf(unsigned long error);

/// The system's own short message for error code `error` (GetLastError), in
/// UTF-8, without a final full stop or line end: "Access is denied".
std::string SystemMessage(unsigned long error);

}  // namespace platform
