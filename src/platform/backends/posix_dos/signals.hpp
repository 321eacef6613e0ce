// The signals that end the program or resize its terminal. Their handlers only
// record the signal and wake the program's wait; the program acts on them itself.
#pragma once

#include "platform/faces/termination.hpp"

namespace platform {

/// Installs the handlers for its lifetime; one at a time.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  /// Becomes readable when a signal has arrived.
  int wake_fd() const;
  /// Empties the wake pipe; true when the terminal was resized since the last call.
  bool TakeResize();
};

/// Throws TerminationRequest when a terminating signal has arrived.
void ThrowIfTerminationRequested();

}  // namespace platform
