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

  /// Offers every later press of F1 and F10 to `interceptor` while interception is on.
  void SetInterceptor(KeyInterceptor* interceptor) { interceptor_ = interceptor; }

  /// Switches interception off while a command line runs, and on again after it.
  /// Switching it on first takes in what arrived meanwhile, as ordinary keys.
  virtual void SetIntercepting(bool on) = 0;

 protected:
  /// The interception rule, the same for every keyboard: while interception is on, a
  /// press of F1 or F10 with any modifier is offered to the interceptor; true when the
  /// interceptor took it, and the key reading must never see it.
  bool Intercepted(Key key) {
    const auto hot_key = HotKeyOf(key);
    return intercepting_ && hot_key && interceptor_ != nullptr && interceptor_->Intercept(*hot_key);
  }
  bool intercepting_ = true;

 private:
  KeyInterceptor* interceptor_ = nullptr;
};

}  // namespace platform
