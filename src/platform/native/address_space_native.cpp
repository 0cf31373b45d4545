// Reservations natively: mappings of inaccessible pages, committed by making pages readable and
// writable, moved by the kernel's remapping.

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/address_space.h"
#include "platform/native/native_platform.h"

namespace morvanix::platform {

namespace {

// What a test set through SetNativeAddressSpace, or 0. Process-wide, like the tests that set it.
uint64_t AddressSpaceOverride = 0;

}  // namespace

void SetNativeAddressSpace(uint64_t bytes) { AddressSpaceOverride = bytes; }

uint64_t AddressSpaceBytes() {
  return AddressSpaceOverride != 0 ? AddressSpaceOverride : uint64_t{1} << 47;
}

size_t ReservationUnit() { return PageSize(); }

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

void* ReserveAddressSpace(size_t bytes) {
  void* base =
      mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

void ReleaseAddressSpace(void* base, size_t bytes) { munmap(base, bytes); }

bool CommitAddressSpace(void* at, size_t bytes) {
  if (mprotect(at, bytes, PROT_READ | PROT_WRITE) != 0) return false;
  // The pages are made at once rather than one fault at a time as they are first written (where
  // the system has no such advice, they come by faults).
#ifdef MADV_POPULATE_WRITE
  madvise(at, bytes, MADV_POPULATE_WRITE);
#endif
  return true;
}

void DecommitAddressSpace(void* at, size_t bytes) {
  // The pages' memory goes first (they read as zeros when committed again), then their access.
  madvise(at, bytes, MADV_DONTNEED);
  mprotect(at, bytes, PROT_NONE);
}

bool MoveCommitted(void* from, void* to, size_t bytes) {
  // The fixed remapping replaces the reserved pages at to with the committed ones from from.
  if (mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED) return true;
  if (!CommitAddressSpace(to, bytes)) return false;
  std::memcpy(to, from, bytes);
  return true;
}

}  // namespace morvanix::platform
