#include "platform/faces/keyboard.hpp"

#include <utility>

namespace platform {

std::optional<Key> Keyboard::ReadKey() {
  TakeInput();
  ThrowIfEnding();
  // A press that this very read intercepted is acted on before any key.
  if (std::exchange(intercepted_, false)) return std::nullopt;
  if (held_ || keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void Keyboard::SetIntercepting(bool on) {
  // What arrived while interception was off is taken in as ordinary keys first.
  if (on && !intercepting_) TakeInput();
  intercepting_ = on;
}

void Keyboard::Accept(Key key) {
  const auto hot_key = HotKeyOf(key);
  if (intercepting_ && hot_key && interceptor_ != nullptr && interceptor_->Intercept(*hot_key)) {
    intercepted_ = true;
  } else {
    keys_.push_back(key);
  }
}

}  // namespace platform
