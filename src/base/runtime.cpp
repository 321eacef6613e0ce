#include "base/runtime.hpp"

#include <stddef.h>
#include <stdlib.h>

namespace {

// The patcher lives for one job, and what it asks for there fits a block of its
// own: taken from it, memory costs no call of the C library's allocator and none
// of the system's, and it is never given back. What does not fit comes from
// malloc. The block holds a job on an aircraft file (the file as loaded and as
// changed, 1,024 bytes each, and a few names) and little more: small, it shares
// one page with the program's other data and the C library's, and a job touches
// no other page of data. Each page more would cost every job a page fault.
constexpr size_t kBlockSize = 2304;
constexpr size_t kAlignment = alignof(max_align_t);
alignas(kAlignment) char g_block[kBlockSize];
size_t g_used = 0;

bool InBlock(const void* memory) {
  const char* at = static_cast<const char*>(memory);
  return at >= g_block && at < g_block + kBlockSize;
}

void* Allocate(size_t size) {
  const size_t rounded = size == 0 ? kAlignment : (size + kAlignment - 1) / kAlignment * kAlignment;
  if (rounded >= size && rounded <= kBlockSize - g_used) {
    void* memory = g_block + g_used;
    g_used += rounded;
    return memory;
  }
  // malloc(0) may give nullptr, which new may not.
  void* memory = malloc(size == 0 ? 1 : size);
  if (memory == nullptr) base::EndForWantOfMemory();
  return memory;
}

void Free(void* memory) {
  if (!InBlock(memory)) free(memory);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, size_t) noexcept { Free(memory); }
void operator delete[](void* memory, size_t) noexcept { Free(memory); }

// Called where a pure virtual function is reached while its object is being made
// or taken apart: a fault of the program, which ends at once.
extern "C" void __cxa_pure_virtual() { abort(); }  // NOLINT: the name the compiler calls
