#pragma once

#include <cstdint>
#include <memory>

#include "storage/base_list.h"

namespace morvanix {

// The slots of an open-addressing hash table (linear probing) of 29-bit values whose keys live
// with the owner: the owner hands in a key's 32-bit hash and says, per value, whether it holds the
// key and what its hash is. Values run from 0 to kMaxSlotValue, which every table of rows or
// entries in 4-byte typed arrays stays below (a typed array has fewer than 2^29 such elements).
// Each slot keeps three bits of its key's hash beside the value, so that most slots of another key
// are passed without asking the owner. The table keeps at most three quarters of its slots filled
// and grows by half when more are needed, so a look-up tries a few slots on average and the slots
// take between 5.3 and 8 bytes per value.
//
// Growth goes through a new typed array: when it cannot be had, "Недостаточно памяти для списка"
// is raised and the table is as it was.
class THashSlots {
 public:
  static constexpr uint32_t kMaxSlotValue = (1u << 29) - 2;

  THashSlots() = default;
  THashSlots(const THashSlots&) = delete;
  THashSlots& operator=(const THashSlots&) = delete;

  uint32_t Count() const { return Filled; }
  uint64_t MemoryBytes() const { return static_cast<uint64_t>(Capacity) * 4; }

  // The slot of the first value on hash's probe path for which holds(value) is true, or the
  // empty slot that ends the path (where a value of this key belongs). Only after Reserve.
  template <class THolds>
  uint32_t Find(uint32_t hash, THolds holds) const {
    const uint32_t tag = Tag(hash);
    uint32_t slot = Home(hash);
    for (;;) {
      const uint32_t entry = Data[slot];
      if (entry == kEmpty) return slot;
      if ((entry & kTagMask) == tag && holds(entry & kValueMask)) return slot;
      if (++slot == Capacity) slot = 0;
    }
  }
  bool IsEmpty(uint32_t slot) const { return Data[slot] == kEmpty; }
  uint32_t ValueAt(uint32_t slot) const { return Data[slot] & kValueMask; }
  // Puts value of a key with this hash into the empty slot that Find answered (one Reserve made
  // room for it).
  void Fill(uint32_t slot, uint32_t hash, uint32_t value) {
    Data[slot] = Tag(hash) | value;
    ++Filled;
  }
  // Replaces the value of a filled slot by another of the same key.
  void Replace(uint32_t slot, uint32_t value) { Data[slot] = (Data[slot] & kTagMask) | value; }

  // Makes room for one more value, rehashing every value (hashOf(value) gives its key's hash)
  // into bigger slots when the table is full to its load; moved(value, slot) is told every value's
  // new slot. Raises "Недостаточно памяти для списка" and changes nothing when the slots cannot
  // grow.
  template <class THashOf, class TMoved>
  void Reserve(THashOf hashOf, TMoved moved) {
    if (Fits(1)) return;
    const uint32_t capacity = Capacity < 16 ? 16 : Capacity + Capacity / 2;
    if (!Rehash(capacity, hashOf, moved)) RaiseListOutOfMemory();
  }

  // Reserve for a table whose values are valueOf(0), ..., valueOf(Count() - 1), in the order
  // they came: growth inserts them in that order, so that hashOf reads the owner's keys front to
  // back instead of in slot order, which for keys spread over megabytes is a memory miss per value.
  template <class TValueOf, class THashOf>
  void ReserveInOrder(TValueOf valueOf, THashOf hashOf) {
    if (Fits(1)) return;
    const uint32_t capacity = Capacity < 16 ? 16 : Capacity + Capacity / 2;
    std::unique_ptr<TBaseList> fresh = NewSlots(capacity);
    if (!fresh) RaiseListOutOfMemory();
    Slots = std::move(fresh);
    Data = reinterpret_cast<uint32_t*>(Slots->Data());
    Capacity = capacity;
    for (uint32_t k = 0; k < Filled; ++k) {
      const uint32_t value = valueOf(k);
      const uint32_t hash = hashOf(value);
      uint32_t slot = Home(hash);
      while (Data[slot] != kEmpty)
        if (++slot == Capacity) slot = 0;
      Data[slot] = Tag(hash) | value;
    }
  }
  // The same for values that are exactly 0 .. Count() - 1.
  template <class THashOf>
  void ReserveDense(THashOf hashOf) {
    ReserveInOrder([](uint32_t k) { return k; }, hashOf);
  }

  // Room for more values at once, so that a bulk insertion rehashes no more than this once: true
  // when they fit, false, changing nothing, when the slots for them cannot be had (Reserve then
  // still grows step by step). Arguments as for Reserve.
  template <class THashOf, class TMoved>
  bool ReserveMany(uint64_t more, THashOf hashOf, TMoved moved) {
    if (Fits(more)) return true;
    const uint64_t capacity = (static_cast<uint64_t>(Filled) + more) * 4 / 3 + 1;
    return capacity <= kMaxCapacity && Rehash(static_cast<uint32_t>(capacity), hashOf, moved);
  }

  // After a bulk insertion that reserved for more values than came: when fewer than a quarter of
  // the slots are filled, the values move to slots half filled. Nothing changes when the smaller
  // slots cannot be had. Arguments as for Reserve.
  template <class THashOf, class TMoved>
  void Shrink(THashOf hashOf, TMoved moved) {
    if (static_cast<uint64_t>(Filled) * 4 >= Capacity || Capacity <= 16) return;
    const uint32_t capacity = Filled * 2 < 16 ? 16 : Filled * 2;
    Rehash(capacity, hashOf, moved);
  }

  // Empties slot and closes the gap: later values of the same probe path move back, each move
  // told to moved(value, slot); hashOf(value) gives their keys' hashes.
  template <class THashOf, class TMoved>
  void Erase(uint32_t slot, THashOf hashOf, TMoved moved) {
    uint32_t gap = slot;
    uint32_t next = slot;
    for (;;) {
      if (++next == Capacity) next = 0;
      const uint32_t entry = Data[next];
      if (entry == kEmpty) break;
      const uint32_t value = entry & kValueMask;
      const uint32_t home = Home(hashOf(value));
      // The value may fill the gap unless its home lies cyclically in (gap, next].
      const bool stays = gap < next ? (home > gap && home <= next) : (home > gap || home <= next);
      if (stays) continue;
      Data[gap] = entry;
      moved(value, gap);
      gap = next;
    }
    Data[gap] = kEmpty;
    --Filled;
  }

  // No slots at all; the block is freed.
  void Clear() {
    Slots.reset();
    Data = nullptr;
    Capacity = 0;
    Filled = 0;
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // kMaxSlotValue + 1 with every tag bit set
  static constexpr uint64_t kMaxCapacity = INT32_MAX;  // the most elements a typed array holds
  static constexpr uint32_t kValueMask = (1u << 29) - 1;
  static constexpr uint32_t kTagMask = ~kValueMask;

  // capacity empty slots, or null when they cannot be had.
  static std::unique_ptr<TBaseList> NewSlots(uint32_t capacity);
  // At most three quarters of the slots filled with more values added.
  bool Fits(uint64_t more) const {
    return (static_cast<uint64_t>(Filled) + more) * 4 <= static_cast<uint64_t>(Capacity) * 3;
  }
  // Every value moved into capacity new slots (at least Filled + 1); false, changing nothing,
  // when they cannot be had.
  template <class THashOf, class TMoved>
  bool Rehash(uint32_t capacity, THashOf hashOf, TMoved moved) {
    std::unique_ptr<TBaseList> fresh = NewSlots(capacity);
    if (!fresh) return false;
    std::unique_ptr<TBaseList> old = std::move(Slots);
    const uint32_t* oldData = Data;
    const uint32_t oldCapacity = Capacity;
    Slots = std::move(fresh);
    Data = reinterpret_cast<uint32_t*>(Slots->Data());
    Capacity = capacity;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
      const uint32_t entry = oldData[i];
      if (entry == kEmpty) continue;
      const uint32_t value = entry & kValueMask;
      uint32_t slot = Home(hashOf(value));
      while (Data[slot] != kEmpty)
        if (++slot == Capacity) slot = 0;
      Data[slot] = entry;
      moved(value, slot);
    }
    return true;
  }
  static uint32_t Tag(uint32_t hash) { return hash << 29; }
  // The first slot of hash's probe path: hash scaled onto the slots, so any capacity will do.
  uint32_t Home(uint32_t hash) const {
    return static_cast<uint32_t>((static_cast<uint64_t>(hash) * Capacity) >> 32);
  }

  std::unique_ptr<TBaseList> Slots;  // Capacity 4-byte slots, or none
  uint32_t* Data = nullptr;          // Slots' block
  uint32_t Capacity = 0;
  uint32_t Filled = 0;
};

}  // namespace morvanix
