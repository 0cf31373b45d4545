// Reservations on Windows: VirtualAlloc's reserved and committed pages.

#include <windows.h>

#include <cstring>

#include "platform/address_space.h"

namespace morvanix::platform {
namespace {

const SYSTEM_INFO& SystemInfo() {
  static const SYSTEM_INFO info = [] {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system;
  }();
  return info;
}

}  // namespace

uint64_t AddressSpaceBytes() {
  static const uint64_t bytes = [] {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalVirtual : uint64_t{2} << 30;
  }();
  return bytes;
}

size_t ReservationUnit() { return SystemInfo().dwAllocationGranularity; }

size_t PageSize() { return SystemInfo().dwPageSize; }

void* ReserveAddressSpace(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
}

void ReleaseAddressSpace(void* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }

bool CommitAddressSpace(void* at, size_t bytes) {
  return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void DecommitAddressSpace(void* at, size_t bytes) { VirtualFree(at, bytes, MEM_DECOMMIT); }

bool MoveCommitted(void* from, void* to, size_t bytes) {
  if (!CommitAddressSpace(to, bytes)) return false;
  std::memcpy(to, from, bytes);
  return true;
}

}  // namespace morvanix::platform
