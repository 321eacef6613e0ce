#include "entry/memory_reserve.hpp"

#include <cstdlib>

#include "platform/faces/failure.hpp"

namespace entry {

namespace {

// Larger than the C library's heap grows by at a time, so that once given back
// it makes room for the heap to grow at least once more.
constexpr std::size_t kReserveSize = std::size_t{256} << 10;

void* reserve = nullptr;
std::new_handler before = nullptr;

// The new-handler: gives the reserve back, and the allocation fails. From then on
// the handler that was there before is the one.
void GiveBackTheReserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(before);
  throw std::bad_alloc();
}

}  // namespace

MemoryReserve::MemoryReserve() : held_(false) {
  reserve = std::malloc(kReserveSize);
  held_ = reserve != nullptr;
  if (held_) before = std::set_new_handler(GiveBackTheReserve);
}

MemoryReserve::~MemoryReserve() {
  if (reserve == nullptr) return;
  std::set_new_handler(before);
  std::free(reserve);
  reserve = nullptr;
}

int ReportOutOfMemory(Backend& backend) {
  platform::OutputStream& errors = backend.services.error_output;
  errors.Write("tintbay: ");
  errors.Write(platform::FailureWords(platform::Failure::OutOfMemory));
  errors.Write("\n");
  return 1;
}

}  // namespace entry
