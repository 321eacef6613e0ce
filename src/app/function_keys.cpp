/*
 * Splits a key press in two: Intercept only marks it pending, and Reached later turns it into an
 * exception that unwinds the running pass.
 */
#include "app/function_keys.hpp"

namespace app {

FunctionKeys::KeyState& FunctionKeys::StateOf(platform::HotKey key) {
  return key == platform::HotKey::F1 ? f1_ : f10_;
}

void FunctionKeys::Arm(platform::HotKey key) {
  KeyState& state = StateOf(key);
  state.armed = true;
  state.suspended = false;
}

bool FunctionKeys::Intercept(platform::HotKey key) {
  KeyState& state = StateOf(key);
  if (!state.armed) return false;
  state.pending = true;
  return true;
}

void FunctionKeys::Reached() {
  if (quitting_) return;
  // With both keys pending the program ends up quitting, so F10 goes first.
  if (f10_.pending && !f10_.suspended) {
    // Both flags change before the throw; a further press while suspended is still intercepted and
    // waits for Arm.
    f10_.pending = false;
    f10_.suspended = true;
    throw QuitSignal{};
  }
  if (f1_.pending && !f1_.suspended) {
    f1_.pending = false;
    f1_.suspended = true;
    throw StartOverSignal{};
  }
}

}  // namespace app
