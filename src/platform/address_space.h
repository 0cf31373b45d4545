#pragma once

// Address space reserved without memory behind it, and memory committed in it page by page, so
// that a block can grow in its reservation without moving what it holds. Windows: VirtualAlloc
// with MEM_RESERVE and MEM_COMMIT; natively: mmap of inaccessible pages and mprotect. A failure is
// answered, never raised: the caller reports it in its own words.
//
// Reservations start and end on multiples of ReservationUnit(); commits on multiples of
// PageSize(), inside a reservation.

#include <cstddef>
#include <cstdint>

namespace morvanix::platform {

// The address space of the process: in the 32-bit build 2 GB (or up to 4 GB for a program
// that is large-address aware); natively what a 64-bit process has.
uint64_t AddressSpaceBytes();
// The unit of a reservation's address and length: 64 KB on Windows, the page natively.
size_t ReservationUnit();
// The unit of commits: the page.
size_t PageSize();

// A new reservation of bytes of address space with nothing committed, or null when no free range
// is that long.
void* ReserveAddressSpace(size_t bytes);
// Releases the reservation base (bytes long, as reserved) whole, with every page committed in it.
void ReleaseAddressSpace(void* base, size_t bytes);
// Makes [at, at + bytes) readable and writable; a page committed for the first time, or again
// after DecommitAddressSpace, reads as zeros, and pages already committed keep their bytes.
// False, nothing newly committed, when the memory cannot be had.
bool CommitAddressSpace(void* at, size_t bytes);
// Gives the memory of [at, at + bytes) back; the range stays reserved and its bytes are lost.
void DecommitAddressSpace(void* at, size_t bytes);
// Makes [to, to + bytes), reserved and not committed, hold what the committed [from, from + bytes)
// held, in another reservation. Natively the pages themselves move, without a copy, and from's
// range is left reserved by no one until its reservation is released; on Windows they are copied.
// Either way from's reservation is to be released next. False, nothing changed, when the memory
// cannot be had.
bool MoveCommitted(void* from, void* to, size_t bytes);

}  // namespace morvanix::platform
