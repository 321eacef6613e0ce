// Ctrl+C, Ctrl+Break and the closing of the console window, logoff and shutdown:
// the console's requests to end the program. The handler runs on a thread of its
// own; it only records the request and wakes the program's wait, and the program
// cleans up itself. For a close the system ends the program as soon as the
// handler returns, so the handler waits until the clean-up is done.
#pragma once

#include <windows.h>

#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/faces/termination.hpp"

namespace platform {

/// The signal numbers the requests count as, for the exit status 128 + number:
/// Ctrl+C and Ctrl+Break as SIGINT, a close, logoff or shutdown as SIGTERM.
inline constexpr int kInterruptSignal = 2;
inline constexpr int kTerminateSignal = 15;

/// Installs the handler for its lifetime; one at a time. Its end counts as the
/// clean-up being done.
class ConsoleControl {
 public:
  ConsoleControl();
  ~ConsoleControl();
  ConsoleControl(const ConsoleControl&) = delete;
  ConsoleControl& operator=(const ConsoleControl&) = delete;

  /// Signalled once a request has arrived.
  HANDLE wake_event() const;
};

/// The handler the system calls on its own thread: records the request, wakes
/// the program, and for a close, logoff or shutdown waits (at most 4.5 s, within
/// the system's 5) until the clean-up is reported done. Always TRUE: handled.
BOOL WINAPI OnConsoleControl(DWORD event);

/// Tells a waiting close handler that the clean-up is done, so that it may let
/// the system end the program.
void ReportCleanedUp();

}  // namespace platform
