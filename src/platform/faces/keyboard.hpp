// The keyboard as the program sees it: keys read without waiting, a way to
// sleep until input arrives, and the interception of F1 and F10.
#pragma once

#include <optional>

#include "platform/faces/key.hpp"

namespace platform {

/// Receives the presses of F1 and F10 before the program's key reading sees them.
class KeyInterceptor {
 public:
  /// Offered every press of `key`; returns true when the press is taken out of the input.
  virtual bool Intercept(HotKey key) = 0;

 protected:
  ~KeyInterceptor() = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  /// Takes the next key out of the input without waiting; nullopt when none is waiting,
  /// or when the read intercepted a press, so that the press is acted on first.
  virtual std::optional<Key> ReadKey() = 0;

  /// Sleeps until input arrives (or something the keyboard's owner must handle); uses no CPU.
  virtual void WaitForInput() = 0;

  /// Offers every later press of F1 and F10 to `interceptor`; nullptr switches interception
  /// off. Switching it on again first takes in what arrived meanwhile as ordinary keys.
  virtual void SetInterceptor(KeyInterceptor* interceptor) = 0;
};

}  // namespace platform
