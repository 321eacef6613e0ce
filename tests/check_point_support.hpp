// The one check point of the tests: it counts the check points reached and, at
// chosen ones, ends the operation or presses F1 or F10 as a key pressed in the
// middle of drawing would.
#pragma once

#include <map>
#include <vector>

#include "platform/faces/keyboard.hpp"
#include "screen/screen_buffer.hpp"

namespace testing_support {

class ScriptedCheckPoint final : public screen::CheckPoint {
 public:
  /// Thrown at a check point from which operations are stopped.
  struct Stopped {};

  /// Ends every operation from the `n`th check point on (counting from 1).
  void StopFrom(long n) { stop_from_ = n; }
  /// Presses `key` at the `n`th check point, on `keys`, before whatever comes after this check point.
  void PressAt(long n, platform::HotKey key) { presses_[n].push_back(key); }

  void Reached() override {
    ++count;
    if (stop_from_ > 0 && count >= stop_from_) throw Stopped{};
    if (auto found = presses_.find(count); found != presses_.end()) {
      for (platform::HotKey key : found->second) keys->Intercept(key);
    }
  }

  long count = 0;
  platform::KeyInterceptor* keys = nullptr;

 private:
  long stop_from_ = 0;
  std::map<long, std::vector<platform::HotKey>> presses_;
};

}  // namespace testing_support
