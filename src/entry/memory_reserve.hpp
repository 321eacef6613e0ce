// Memory held back while the program runs, so that one that runs short of memory
// can still unwind, remove its temporary files and say "Out of memory": the first
// allocation that fails gives the reserve back and fails with std::bad_alloc, and
// the unwinding and the report then have the room.
#pragma once

#include <new>

#include "entry/backend.hpp"

namespace entry {

/// Holds the reserve, and has the first allocation that fails give it back, for
/// its lifetime; one at a time.
class MemoryReserve {
 public:
  MemoryReserve();
  ~MemoryReserve();
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;

  /// False when there was not even the memory for the reserve.
  bool held() const { return held_; }

 private:
  bool held_;
};

/// Tells "tintbay: Out of memory" on the backend's error output without needing
/// any memory for it; returns the exit status 1.
int ReportOutOfMemory(Backend& backend);

/// Runs `run`, which returns the exit status, with a reserve held: when there is no
/// memory even for the reserve, or `run` runs short of memory where nothing inside
/// it reports that, ends with ReportOutOfMemory.
template <typename Run>
int RunWithMemoryReserve(Backend& backend, Run run) {
  const MemoryReserve reserve;
  if (!reserve.held()) return ReportOutOfMemory(backend);
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return ReportOutOfMemory(backend);
  }
}

}  // namespace entry
