// F1 (start over) and F10 (quit): their interception, the presses pending on
// them, and the check point at which the program acts on a pending press.
#pragma once

#include "platform/faces/keyboard.hpp"
#include "screen/screen_buffer.hpp"

namespace app {

/// Thrown at a check point to abandon the pass and go back to the restart point.
struct StartOverSignal {};
/// Thrown at a check point to leave everything and run the quit sequence.
struct QuitSignal {};

class FunctionKeys final : public platform::KeyInterceptor, public screen::CheckPoint {
 public:
  /// Starts intercepting `key`; a press held while it was suspended is acted on at
  /// the next check point.
  void Arm(platform::HotKey key);

  /// Sets quitting: from now on no pending press is acted on.
  void BeginQuit() { quitting_ = true; }
  bool quitting() const { return quitting_; }

  /// Takes a press of an armed key out of the input and records it as pending.
  bool Intercept(platform::HotKey key) override;

  /// Acts on a pending press: F10 throws QuitSignal, F1 throws StartOverSignal.
  /// The key is suspended from then on until it is armed again.
  void Reached() override;

 private:
  struct KeyState {
    bool armed = false;
    bool suspended = false;
    bool pending = false;
  };
  KeyState& StateOf(platform::HotKey key);

  KeyState f1_;
  KeyState f10_;
  bool quitting_ = false;
};

}  // namespace app
