// The failure words for the system's error numbers, by what the program was
// doing when the error came: one table for every backend of DOS over POSIX.
#pragma once

#include "platform/faces/failure.hpp"

namespace platform {

/// The failure words for an `errno` of opening or creating a file.
Failure FailureOfOpening(int error);
/// The failure words for an `errno` of writing or closing a file.
Failure FailureOfWriting(int error);
/// The failure words for an `errno` of starting a program: "Out of memory" for
/// memory, "Illegal function call" for anything else (too many open files too).
Failure FailureOfStarting(int error);

}  // namespace platform
