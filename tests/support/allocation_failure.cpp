#include "support/allocation_failure.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "storage/list_block.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
void* __real_mmap(void* at, size_t length, int protection, int flags, int file, off_t offset);
int __real_munmap(void* at, size_t length);
int __real_mprotect(void* at, size_t length, int protection);
void* __real_mremap(void* from, size_t length, size_t newLength, int flags, ...);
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
  // Armed with 3, two allocations pass as the count drops to 2 and 1, and the third reaches 0 and
  // fails. Zero also means unarmed, so later ones succeed.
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

// Ranges of address space, kept so that unmapping or protecting a range takes away exactly the
// bytes it held: the ranges mapped by the program's own calls, and those of them committed
// (readable or writable). A fixed table, so that keeping it never allocates; ranges that meet are
// joined.
class TRanges {
 public:
  void Add(void* at, size_t length) {
    const auto start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t end = start + length;
    for (size_t i = 0; i < Used; ++i) {
      TRange& range = Table[i];
      if (range.End == start && range.End != 0) {
        range.End = end;
        return;
      }
      if (range.Start == end && range.End != 0) {
        range.Start = start;
        return;
      }
    }
    Put({start, end});
  }

  // Takes [at, at + length) out; answers the bytes of it that were in.
  int64_t Remove(void* at, size_t length) {
    const auto start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t end = start + length;
    int64_t removed = 0;
    for (size_t i = 0; i < Used; ++i) {
      TRange& range = Table[i];
      if (range.End == 0 || range.End <= start || range.Start >= end) continue;
      removed += static_cast<int64_t>((range.End < end ? range.End : end) -
                                      (range.Start > start ? range.Start : start));
      if (range.Start < start && range.End > end) {  // the middle goes: the end stays apart
        const TRange rest{end, range.End};
        range.End = start;
        Put(rest);
      } else if (range.Start < start) {
        range.End = start;
      } else if (range.End > end) {
        range.Start = end;
      } else {
        range = TRange();
      }
    }
    return removed;
  }

 private:
  struct TRange {
    uintptr_t Start = 0, End = 0;  // End == 0: a free entry
  };

  void Put(TRange range) {
    for (size_t i = 0; i < Used; ++i) {
      if (Table[i].End != 0) continue;
      Table[i] = range;
      return;
    }
    if (Used == kMaxRanges) std::abort();  // more ranges than a test of the component makes
    Table[Used++] = range;
  }

  static constexpr size_t kMaxRanges = 1 << 14;
  TRange Table[kMaxRanges];
  size_t Used = 0;  // entries in use or freed again; none beyond
};

TRanges Mapped;
TRanges Committed;
int64_t MappedBytes = 0;
int64_t AddressSpaceLimit = INT64_MAX;

void CountBytes(int64_t bytes) {
  if (!Counting) return;
  InUse += bytes;
  if (InUse > Peak) Peak = InUse;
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

void LimitAddressSpace(int64_t limit) { AddressSpaceLimit = limit + MappedBytes; }

void StopLimitingAddressSpace() { AddressSpaceLimit = INT64_MAX; }

void StartCountingBytes(int64_t limit) {
  // Pages kept from freed blocks would be used again without being counted.
  morvanix::TListBlock::ReleaseSpares();
  InUse = 0;
  Peak = 0;
  Limit = limit;
  Counting = true;
}

int64_t BytesInUse() { return InUse; }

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

// Address space: a reservation (inaccessible pages) fails as address space that is exhausted, a
// commit (pages made accessible) as memory that is; committed pages count as bytes in use.
void* __wrap_mmap(void* at, size_t length, int protection, int flags, int file, off_t offset) {
  if (ShouldFail() || MappedBytes + static_cast<int64_t>(length) > AddressSpaceLimit ||
      (protection != PROT_NONE && BeyondLimit(length))) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  void* mapped = __real_mmap(at, length, protection, flags, file, offset);
  if (mapped == MAP_FAILED) return mapped;
  // A fixed mapping replaces what was there.
  MappedBytes -= Mapped.Remove(mapped, length);
  CountBytes(-Committed.Remove(mapped, length));
  Mapped.Add(mapped, length);
  MappedBytes += static_cast<int64_t>(length);
  if (protection != PROT_NONE) {
    Committed.Add(mapped, length);
    CountBytes(static_cast<int64_t>(length));
  }
  return mapped;
}
int __wrap_munmap(void* at, size_t length) {
  const int result = __real_munmap(at, length);
  if (result == 0) {
    MappedBytes -= Mapped.Remove(at, length);
    CountBytes(-Committed.Remove(at, length));
  }
  return result;
}
int __wrap_mprotect(void* at, size_t length, int protection) {
  if (protection == PROT_NONE) {
    const int result = __real_mprotect(at, length, protection);
    if (result == 0) CountBytes(-Committed.Remove(at, length));
    return result;
  }
  if (ShouldFail() || BeyondLimit(length)) {
    errno = ENOMEM;
    return -1;
  }
  const int result = __real_mprotect(at, length, protection);
  if (result == 0) {
    CountBytes(-Committed.Remove(at, length));
    Committed.Add(at, length);
    CountBytes(static_cast<int64_t>(length));
  }
  return result;
}
// A move of pages (the component's are of committed pages into another reservation, of the same
// length): they leave from's range and replace what was at the new place.
void* __wrap_mremap(void* from, size_t length, size_t newLength, int flags, ...) {
  void* to = nullptr;
  if ((flags & MREMAP_FIXED) != 0) {
    va_list rest;
    va_start(rest, flags);
    to = va_arg(rest, void*);
    va_end(rest);
  }
  if (ShouldFail() || (newLength > length && BeyondLimit(newLength - length))) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  void* moved = (flags & MREMAP_FIXED) != 0 ? __real_mremap(from, length, newLength, flags, to)
                                            : __real_mremap(from, length, newLength, flags);
  if (moved == MAP_FAILED) return moved;
  MappedBytes -= Mapped.Remove(from, length) + Mapped.Remove(moved, newLength);
  Mapped.Add(moved, newLength);
  MappedBytes += static_cast<int64_t>(newLength);
  const int64_t held = Committed.Remove(from, length);
  CountBytes(-held - Committed.Remove(moved, newLength));
  if (held != 0) {
    Committed.Add(moved, newLength);
    CountBytes(static_cast<int64_t>(newLength));
  }
  return moved;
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
