// What tintbay makes of the system's error numbers: the failure words by what it
// was doing when the error came, the errors of the program's own files, and the
// shortages that keep a program from being started at all. One table for every
// backend of DOS over POSIX; the errors of files loaded and written back are in
// file_errors.hpp.
#pragma once

#include "platform/backends/posix_system/file_errors.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/file_system.hpp"

namespace platform {

/// The failure words for an `errno` of opening or creating a file.
Failure FailureOfOpening(int error);
/// The failure words for an `errno` of writing a file that is open.
Failure FailureOfWriting(int error);
/// The failure words for an `errno` of starting a program: "Out of memory" for
/// memory, "Illegal function call" for anything else (too many open files too).
Failure FailureOfStarting(int error);

/// Why a file of the program's own could not be made, written or put in place, for
/// the `errno` that came once nothing stood in the way of it.
WriteError WriteErrorOf(int error);

/// What the system ran short of, for an `errno` that tells.
enum class Shortage {
  None,
  Room,         ///< a full disk, a full quota or a file-size limit
  Descriptors,  ///< open files, of the program or of the system
  Processes,
  Memory,
};
Shortage ShortageOf(int error);

/// True when `error` is a want of memory, processes or descriptors: a command that
/// meets it cannot be started at all, which ends the program, where any other
/// error is the command's own.
bool OutOfResources(int error);

}  // namespace platform
