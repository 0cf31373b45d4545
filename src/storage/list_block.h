#pragma once

#include <cstddef>
#include <cstdint>

namespace morvanix {

// The block of bytes behind a typed array, which keeps its place as it grows once it is large. A
// block below kReservedFrom bytes lives on the heap, where growing may move it (cheap at that
// size). A larger one lives in address space reserved for it (platform/address_space.h), with
// room for its growth behind what it holds: it grows by committing the pages of that room, in
// place, and only a growth past its reservation moves it to a new one. Natively the system moves
// the pages themselves; on Windows they are copied. None of it goes through the heap's
// reallocation, which under Wine copies large blocks a byte at a time.
//
// The room is as long as the block itself while all reservations together take less than a
// quarter of the process's address space, so that a block grown from nothing to n bytes moves a
// few times and copies at most about 2n bytes in all. Beyond that, where a 32-bit process begins
// to run short of address space, a new reservation has room for one growth step of the typed
// array (a quarter), so that a block that has stopped growing leaves little of it unused: the
// block then moves about every other step, as a heap block may, but with one plain copy of
// memory. Where no free range is as long as wanted, a reservation has less room, down to none.
//
// A freed block's reservation is kept for the blocks made next, with its committed pages, as the
// heap keeps freed memory: a table made after another was freed writes into pages that are
// already there instead of new ones the system must find and clear. At most SpareBytes() of
// pages are kept so; all of them are given back when a reservation or a heap block cannot be had.
//
// The block does not know what it holds; its owner says how long it must be.
class TListBlock {
 public:
  // Blocks of at least this many bytes live in reservations.
  static constexpr size_t kReservedFrom = 256 * 1024;
  // The longest block.
  static constexpr size_t kMaxBytes = INT32_MAX;

  TListBlock() = default;
  TListBlock(const TListBlock&) = delete;
  TListBlock& operator=(const TListBlock&) = delete;
  ~TListBlock() { Free(); }

  // The bytes, or null for an empty block. Valid until the next Resize.
  uint8_t* Data() const { return Bytes; }
  // Bytes of address space reserved for the block, or 0 for a block on the heap.
  size_t ReservedBytes() const { return Reserved; }

  // Makes the block bytes long, keeping the first min(bytes, old length) bytes; what lies beyond
  // them is undefined. 0 frees it. False, the block as it was, when the memory or the address
  // space cannot be had or bytes is above kMaxBytes.
  bool Resize(size_t bytes);

  // The most committed bytes kept in the reservations of freed blocks: a thirty-second of the
  // address space (64 MB in a 32-bit process), at most 256 MB.
  static size_t SpareBytes();
  // Gives back the reservations kept from freed blocks; answers whether there were any.
  static bool ReleaseSpares();

 private:
  bool ResizeOnHeap(size_t bytes);
  bool ResizeInReservation(size_t bytes);  // bytes within Reserved
  bool MoveToReservation(size_t bytes);    // from the heap
  bool MoveToHeap(size_t bytes);           // from a reservation
  bool MoveToLargerReservation(size_t bytes);
  void Free();

  uint8_t* Bytes = nullptr;
  uint32_t Length = 0;     // bytes the owner asked for
  uint32_t Committed = 0;  // bytes from Bytes on committed, whole pages; Length's pages at least
  uint32_t Reserved = 0;   // bytes of address space reserved at Bytes, or 0 on the heap
};

}  // namespace morvanix
