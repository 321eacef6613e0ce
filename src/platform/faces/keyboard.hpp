// The keyboard as the program sees it: keys read without waiting, a way to
// sleep until input arrives, and the interception of F1 and F10. The keys that
// have arrived wait in one queue here; a backend only takes in its input and
// waits for more.
#pragma once

#include <deque>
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

  /// Takes the next key out of the input without waiting; nullopt when none is
  /// waiting, or when the read intercepted a press, so that the press is acted on
  /// first. Throws TerminationRequest when the program is to end.
  std::optional<Key> ReadKey();

  /// Sleeps until a key can be read (or something the keyboard's owner must
  /// handle); uses no CPU.
  virtual void WaitForInput() = 0;

  /// Offers every later press of F1 and F10 to `interceptor` while interception is on.
  void SetInterceptor(KeyInterceptor* interceptor) { interceptor_ = interceptor; }

  /// Switches interception off while a command line runs, and on again after it.
  /// Switching it on first takes in what arrived meanwhile, as ordinary keys.
  virtual void SetIntercepting(bool on);

 protected:
  /// Takes in, without waiting, the input that has arrived, each key through
  /// Accept. It never throws: it also runs as interception comes on again at the
  /// end of a command line, however that ends.
  virtual void TakeInput() = 0;
  /// Throws TerminationRequest when the program is to end; every key read asks,
  /// once it has taken in the input. Never, unless a keyboard says otherwise.
  virtual void ThrowIfEnding() {}

  /// The interception rule, the same for every keyboard: while interception is
  /// on, a press of F1 or F10 with any modifier is offered to the interceptor; one
  /// it takes never reaches the key reading, and the read that took it in returns
  /// no key. Every other key joins the end of the queue.
  void Accept(Key key);
  /// While held, the keys wait in the queue and no read gives one.
  void HoldKeys(bool held) { held_ = held; }
  /// True when a read would give a key or act on an intercepted press.
  bool Readable() const { return intercepted_ || (!held_ && !keys_.empty()); }
  bool intercepting() const { return intercepting_; }

 private:
  std::deque<Key> keys_;
  KeyInterceptor* interceptor_ = nullptr;
  bool intercepting_ = true;
  bool intercepted_ = false;
  bool held_ = false;
};

}  // namespace platform
