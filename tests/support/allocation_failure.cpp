/*
 * Makes one chosen allocation fail, counted across malloc, calloc, realloc and the operator new
 * forms defined here. FailAllocation arms the shared countdown, each allocation steps it through
 * ShouldFail, and StopFailingAllocations disarms it and tells whether the failure happened.
 */
#include "support/allocation_failure.h"

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
// With the linker's --wrap option, calls to malloc reach __wrap_malloc, and __real_malloc names
// the library's own function.
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
}

namespace {

int64_t Countdown = 0;  // allocations left before the armed one; 0 when none is armed
bool Fired = false;

// True for the armed allocation.
bool ShouldFail() {
  // Armed with 3, two allocations pass as the count drops to 2 and 1, and the third reaches 0 and
  // fails. Zero also means unarmed, so later ones succeed.
  if (Countdown == 0 || --Countdown != 0) return false;
  Fired = true;
  morvanix::testing::AllocationFails();
  return true;
}

void* New(size_t size) {
  if (ShouldFail()) throw std::bad_alloc();
  // Calling __real_malloc keeps one new from being counted twice. Size 0 becomes 1 because
  // malloc(0) may return null, which would look like a failure.
  void* block = __real_malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* NewNoThrow(size_t size) noexcept {
  if (ShouldFail()) return nullptr;
  return __real_malloc(size == 0 ? 1 : size);
}

}  // namespace

namespace morvanix::testing {

// The empty asm counts as a side effect, so the compiler does not drop calls to this otherwise
// empty function.
void AllocationFails() { asm volatile(""); }

void FailAllocation(int64_t n) {
  Countdown = n;
  Fired = false;
}

bool StopFailingAllocations() {
  Countdown = 0;
  return Fired;
}

}  // namespace morvanix::testing

extern "C" {
void* __wrap_malloc(size_t size) { return ShouldFail() ? nullptr : __real_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) {
  return ShouldFail() ? nullptr : __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  return ShouldFail() ? nullptr : __real_realloc(block, size);
}
}

void* operator new(size_t size) { return New(size); }
void* operator new[](size_t size) { return New(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
