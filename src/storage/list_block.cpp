#include "storage/list_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/address_space.h"

namespace morvanix {

namespace {

// The longest reservation: a block of kMaxBytes rounded up to any unit.
constexpr size_t kMaxReservation = size_t{1} << 31;

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

size_t Pages(size_t bytes) { return RoundUp(bytes, platform::PageSize()); }

// A reservation and the bytes committed at its start.
struct TReservation {
  uint8_t* Base = nullptr;
  uint32_t Reserved = 0;
  uint32_t Committed = 0;
};

// The address space reserved for blocks, theirs and the spares', and the spares: reservations of
// freed blocks, oldest first. Process-wide, made at the first use and never freed (what it keeps
// goes with the process); used on the host's one thread, as every table is.
struct TReservations {
  static constexpr int kMostSpares = 16;
  uint64_t Reserved = 0;
  TReservation Spares[kMostSpares];
  int SpareCount = 0;
  size_t SpareCommitted = 0;

  static TReservations& Get() {
    static TReservations reservations;
    return reservations;
  }
};

void Release(const TReservation& reservation) {
  platform::ReleaseAddressSpace(reservation.Base, reservation.Reserved);
  TReservations::Get().Reserved -= reservation.Reserved;
}

void ReleaseOldestSpare() {
  TReservations& all = TReservations::Get();
  const TReservation oldest = all.Spares[0];
  std::copy(all.Spares + 1, all.Spares + all.SpareCount, all.Spares);
  --all.SpareCount;
  all.SpareCommitted -= oldest.Committed;
  Release(oldest);
}

// Keeps a freed block's reservation as a spare, giving the oldest back to make room.
void KeepSpare(const TReservation& reservation) {
  TReservations& all = TReservations::Get();
  const size_t most = TListBlock::SpareBytes();
  if (reservation.Committed > most) {
    Release(reservation);
    return;
  }
  while (all.SpareCount == TReservations::kMostSpares ||
         all.SpareCommitted + reservation.Committed > most)
    ReleaseOldestSpare();
  all.Spares[all.SpareCount++] = reservation;
  all.SpareCommitted += reservation.Committed;
}

// The spare that fits bytes best (long enough, and not so long that a small block would hold
// much address space), taken out of the spares; false when none fits.
bool TakeSpare(size_t bytes, TReservation& taken) {
  TReservations& all = TReservations::Get();
  int best = -1;
  for (int i = 0; i < all.SpareCount; ++i) {
    const size_t reserved = all.Spares[i].Reserved;
    if (reserved >= bytes && reserved <= 4 * bytes &&
        (best < 0 || reserved < all.Spares[best].Reserved))
      best = i;
  }
  if (best < 0) return false;
  taken = all.Spares[best];
  std::copy(all.Spares + best + 1, all.Spares + all.SpareCount, all.Spares + best);
  --all.SpareCount;
  all.SpareCommitted -= taken.Committed;
  return true;
}

// A new reservation for a block of bytes with room for twice the block while the reservations
// take less than a quarter of the address space, else for a growth step; with less when no free
// range is that long, down to none. Nothing is committed in it.
bool TryReserve(size_t bytes, TReservation& made) {
  TReservations& all = TReservations::Get();
  const bool spacious = all.Reserved + 2 * bytes <= platform::AddressSpaceBytes() / 4;
  const size_t wanted[] = {spacious ? 2 * bytes : bytes + bytes / 4, bytes + bytes / 4, bytes};
  for (const size_t length : wanted) {
    const size_t rounded =
        RoundUp(std::max(std::min(length, kMaxReservation), bytes), platform::ReservationUnit());
    if (void* base = platform::ReserveAddressSpace(rounded)) {
      made = {static_cast<uint8_t*>(base), static_cast<uint32_t>(rounded), 0};
      all.Reserved += rounded;
      return true;
    }
  }
  return false;
}

// A spare that fits, or a new reservation, made once more after the spares went when it fails.
bool Reserve(size_t bytes, TReservation& made) {
  return TakeSpare(bytes, made) || TryReserve(bytes, made) ||
         (TListBlock::ReleaseSpares() && TryReserve(bytes, made));
}

// A heap allocation (malloc or realloc), once more after the spares went when it fails.
template <class TAllocate>
void* FromHeap(TAllocate allocate) {
  void* block = allocate();
  if (block == nullptr && TListBlock::ReleaseSpares()) block = allocate();
  return block;
}

// Commits the pages of reservation up to bytes that are not committed yet.
bool CommitUpTo(TReservation& reservation, size_t bytes) {
  const size_t needed = Pages(bytes);
  if (needed <= reservation.Committed) return true;
  if (!platform::CommitAddressSpace(reservation.Base + reservation.Committed,
                                    needed - reservation.Committed))
    return false;
  reservation.Committed = static_cast<uint32_t>(needed);
  return true;
}

}  // namespace

size_t TListBlock::SpareBytes() {
  return static_cast<size_t>(std::min<uint64_t>(platform::AddressSpaceBytes() / 32, 256 << 20));
}

bool TListBlock::ReleaseSpares() {
  TReservations& all = TReservations::Get();
  const bool any = all.SpareCount != 0;
  while (all.SpareCount != 0) ReleaseOldestSpare();
  return any;
}

bool TListBlock::Resize(size_t bytes) {
  if (bytes > kMaxBytes) return false;
  if (bytes == 0) {
    Free();
    return true;
  }
  if (Reserved == 0) return bytes < kReservedFrom ? ResizeOnHeap(bytes) : MoveToReservation(bytes);
  if (bytes < kReservedFrom && MoveToHeap(bytes)) return true;
  return bytes <= Reserved ? ResizeInReservation(bytes) : MoveToLargerReservation(bytes);
}

bool TListBlock::ResizeOnHeap(size_t bytes) {
  void* block = FromHeap([&] { return std::realloc(Bytes, bytes); });
  if (block == nullptr) return false;
  Bytes = static_cast<uint8_t*>(block);
  Length = static_cast<uint32_t>(bytes);
  return true;
}

bool TListBlock::ResizeInReservation(size_t bytes) {
  TReservation reservation{Bytes, Reserved, Committed};
  if (!CommitUpTo(reservation, bytes)) return false;
  if (bytes < Length && Pages(bytes) < reservation.Committed) {
    // Shrunk: the pages it no longer holds go back.
    platform::DecommitAddressSpace(Bytes + Pages(bytes), reservation.Committed - Pages(bytes));
    reservation.Committed = static_cast<uint32_t>(Pages(bytes));
  }
  Committed = reservation.Committed;
  Length = static_cast<uint32_t>(bytes);
  return true;
}

bool TListBlock::MoveToReservation(size_t bytes) {
  TReservation reservation;
  if (!Reserve(bytes, reservation)) return false;
  if (!CommitUpTo(reservation, bytes)) {
    Release(reservation);
    return false;
  }
  if (Length != 0) std::memcpy(reservation.Base, Bytes, std::min<size_t>(Length, bytes));
  std::free(Bytes);
  Bytes = reservation.Base;
  Length = static_cast<uint32_t>(bytes);
  Committed = reservation.Committed;
  Reserved = reservation.Reserved;
  return true;
}

bool TListBlock::MoveToHeap(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) return false;
  std::memcpy(block, Bytes, std::min<size_t>(Length, bytes));
  Release({Bytes, Reserved, Committed});
  Bytes = static_cast<uint8_t*>(block);
  Length = static_cast<uint32_t>(bytes);
  Committed = 0;
  Reserved = 0;
  return true;
}

bool TListBlock::MoveToLargerReservation(size_t bytes) {
  TReservation reservation;
  if (!Reserve(bytes, reservation)) return false;
  // The new pages first, so that a failure leaves the old reservation untouched; the pages that
  // hold the block then move over the start of the new one.
  const size_t kept = Pages(Length);
  if (reservation.Committed < kept) reservation.Committed = static_cast<uint32_t>(kept);
  if (!CommitUpTo(reservation, bytes) || !platform::MoveCommitted(Bytes, reservation.Base, kept)) {
    Release(reservation);
    return false;
  }
  Release({Bytes, Reserved, Committed});
  Bytes = reservation.Base;
  Length = static_cast<uint32_t>(bytes);
  Committed = reservation.Committed;
  Reserved = reservation.Reserved;
  return true;
}

void TListBlock::Free() {
  if (Reserved != 0) {
    KeepSpare({Bytes, Reserved, Committed});
  } else {
    std::free(Bytes);
  }
  Bytes = nullptr;
  Length = 0;
  Committed = 0;
  Reserved = 0;
}

}  // namespace morvanix
