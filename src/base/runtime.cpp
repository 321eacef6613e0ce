#include "base/runtime.hpp"

#include <stddef.h>
#include <stdlib.h>

namespace {

void* Allocate(size_t size) {
  // malloc(0) may give nullptr, which new may not.
  void* memory = malloc(size == 0 ? 1 : size);
  if (memory == nullptr) base::EndForWantOfMemory();
  return memory;
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { free(memory); }
void operator delete[](void* memory) noexcept { free(memory); }
void operator delete(void* memory, size_t) noexcept { free(memory); }
void operator delete[](void* memory, size_t) noexcept { free(memory); }

// Called where a pure virtual function is reached while its object is being made
// or taken apart: a fault of the program, which ends at once.
extern "C" void __cxa_pure_virtual() { abort(); }  // NOLINT: the name the compiler calls
