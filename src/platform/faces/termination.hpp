// A request from outside the program to end it: a signal on POSIX, a closed
// console window on Windows. The program cleans up as after F10 and ends.
#pragma once

namespace platform {

/// Thrown out of a wait when the program is asked to end; `signal_number` gives
/// the exit status 128 + signal_number.
struct TerminationRequest {
  int signal_number;
};

/// Throws TerminationRequest when a request to end has arrived. Each system's
/// backend defines it, with the watch that records the requests it gets.
void ThrowIfTerminationRequested();

}  // namespace platform
