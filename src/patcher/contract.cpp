/*
 * Looks up an exit status in kReasons, whose numbering is checked at compile time.
 */
#include "patcher/contract.hpp"

namespace patcher {

namespace {

constexpr bool StatusesCountUpFromThree() {
  for (size_t i = 0; i < kReasons.size(); ++i) {
    // Index 0 must hold status 3 and index 21 status 24, each with words.
    if (kReasons[i].exit_status != static_cast<int>(i) + 3 || kReasons[i].words.empty()) return false;
  }
  return true;
}
static_assert(StatusesCountUpFromThree(),
              "every reason has a status of its own, after those of success and usage");

}  // namespace

const Reason* ReasonOfExitStatus(int status) {
  for (const Reason& reason : kReasons) {
    if (reason.exit_status == status) return &reason;
  }
  return nullptr;
}

}  // namespace patcher
