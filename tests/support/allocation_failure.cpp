#include "support/allocation_failure.h"

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
}

namespace {

int64_t Countdown = 0;  // allocations left before the armed one; 0 when none is armed
bool Fired = false;

bool Counting = false;
int64_t InUse = 0;  // bytes made minus bytes freed since counting started
int64_t Peak = 0;
int64_t Limit = INT64_MAX;

// True for the armed allocation.
bool ShouldFail() {
  if (Countdown == 0 || --Countdown != 0) return false;
  Fired = true;
  morvanix::testing::AllocationFails();
  return true;
}

// True when a block of size bytes would take the count above its limit.
bool BeyondLimit(size_t size) {
  return Counting && InUse + static_cast<int64_t>(size) > Limit;
}

void Counted(void* block, int sign) {
  if (!Counting || block == nullptr) return;
  InUse += sign * static_cast<int64_t>(malloc_usable_size(block));
  if (InUse > Peak) Peak = InUse;
}

void* Made(void* block) {
  Counted(block, 1);
  return block;
}

void* New(size_t size) {
  if (ShouldFail() || BeyondLimit(size)) throw std::bad_alloc();
  void* block = __real_malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return Made(block);
}

void* NewNoThrow(size_t size) noexcept {
  if (ShouldFail() || BeyondLimit(size)) return nullptr;
  return Made(__real_malloc(size == 0 ? 1 : size));
}

}  // namespace

namespace morvanix::testing {

void AllocationFails() { asm volatile(""); }

void FailAllocation(int64_t n) {
  Countdown = n;
  Fired = false;
}

bool StopFailingAllocations() {
  Countdown = 0;
  return Fired;
}

void StartCountingBytes(int64_t limit) {
  InUse = 0;
  Peak = 0;
  Limit = limit;
  Counting = true;
}

int64_t StopCountingBytes() {
  Counting = false;
  Limit = INT64_MAX;
  return Peak;
}

}  // namespace morvanix::testing

extern "C" {
void* __wrap_malloc(size_t size) {
  return ShouldFail() || BeyondLimit(size) ? nullptr : Made(__real_malloc(size));
}
void* __wrap_calloc(size_t count, size_t size) {
  const bool tooMuch = size != 0 && count > SIZE_MAX / size;
  return ShouldFail() || (!tooMuch && BeyondLimit(count * size))
             ? nullptr
             : Made(__real_calloc(count, size));
}
void* __wrap_realloc(void* block, size_t size) {
  if (ShouldFail() || BeyondLimit(size)) return nullptr;
  const int64_t before =
      Counting && block != nullptr ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
  void* grown = __real_realloc(block, size);
  if (grown != nullptr || size == 0) {
    InUse -= before;
    Counted(grown, 1);
  }
  return grown;
}
void __wrap_free(void* block) {
  Counted(block, -1);
  __real_free(block);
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
