// The signals that end the program, resize its terminal, or stop and continue it
// (Ctrl+Z, then fg). Their handlers only record the signal and wake the program's
// wait; the program acts on them itself, in its waits.
// SIGXFSZ is ignored: a write past a file-size limit fails like one on a full disk.
#pragma once

#include "platform/faces/termination.hpp"

namespace platform {

/// What must be undone before the program stops, and done again when it goes on.
class StopHandler {
 public:
  /// Gives the terminal back to the shell as it was.
  virtual void BeforeStop() = 0;
  /// Takes the terminal over again and shows the whole screen; also after a stop
  /// that the program did not see coming (SIGSTOP).
  virtual void AfterContinue() = 0;

 protected:
  ~StopHandler() = default;
};

/// Installs the handlers for its lifetime; one at a time. A stop request (SIGTSTP)
/// is watched only when it was not ignored at start, as under a shell without job
/// control, where nothing could continue the program.
class SignalWatch {
 public:
  /// Throws PlatformFailure when its wake pipe cannot be made ("Too many files"
  /// when no descriptor is free).
  explicit SignalWatch(StopHandler* on_stop = nullptr);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  /// Becomes readable when a signal has arrived.
  int wake_fd() const;
  /// Empties the wake pipe; true when the terminal was resized since the last call.
  bool TakeResize();
};

/// When a stop was requested: BeforeStop, the stop itself, and AfterContinue once the
/// program is continued; after a continue alone, AfterContinue. Otherwise nothing.
void StopIfRequested();

/// Sleeps until `fd` can be read or a watched signal arrives, and acts on a stop
/// request (StopIfRequested). A signal that came just before the call wakes it too,
/// through the wake pipe; a resize stays recorded for the next TakeResize.
void WaitForReadable(int fd);

}  // namespace platform
