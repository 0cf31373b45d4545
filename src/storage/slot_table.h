#pragma once

#include <cstdint>
#include <memory>

#include "storage/base_list.h"

namespace morvanix {

// capacity uninitialised entries of entrySize bytes, or null when they cannot be had.
std::unique_ptr<TBaseList> NewSlotBlock(uint32_t capacity, size_t entrySize);

// The probing rules shared by the hash tables of values (storage/hash_slots.h,
// storage/keyed_slots.h): open addressing with linear probing over one typed array of entries,
// at most three quarters filled, growing by half. TLayout says what an entry is:
//
//   using TEntry = ...;                        // a trivially copyable entry
//   static constexpr TEntry kEmpty = ...;      // the entry of an empty slot
//   static bool IsEmpty(const TEntry&);        // whether an entry is kEmpty
//   static uint32_t Value(const TEntry&);      // the value a filled entry holds
//   static void SetValue(TEntry&, uint32_t);   // replaces it, keeping the rest of the entry
//
// The callers hand in a key's 32-bit hash, and hashOf(entry) gives the hash of the key of a filled
// entry when entries move. Growth goes through a new typed array: when it cannot be had,
// "Недостаточно памяти для списка" is raised (or false answered) and the table is as it was.
template <class TLayout>
class TSlotTable {
 public:
  using TEntry = typename TLayout::TEntry;
  // A filled entry and the hash of its key.
  struct TPlacement {
    uint32_t Hash;
    TEntry Entry;
  };

  TSlotTable() = default;
  TSlotTable(const TSlotTable&) = delete;
  TSlotTable& operator=(const TSlotTable&) = delete;

  uint32_t Count() const { return Filled; }
  // The slots, filled or not: a change tells that the entries moved.
  uint32_t SlotCount() const { return Capacity; }
  uint64_t MemoryBytes() const { return static_cast<uint64_t>(Capacity) * sizeof(TEntry); }

  // Asks the processor to fetch the first slot of hash's probe path, for a Find soon after.
  void Prefetch(uint32_t hash) const {
    if (Capacity != 0) __builtin_prefetch(&Data[Home(hash)]);
  }

  // The slot of the first entry on hash's probe path for which matches(entry) is true, or the
  // empty slot that ends the path. Only with slots (after a Reserve).
  template <class TMatches>
  uint32_t Find(uint32_t hash, TMatches matches) const {
    uint32_t slot = Home(hash);
    for (;;) {
      const TEntry& entry = Data[slot];
      if (IsEmptyEntry(entry)) return slot;
      if (matches(entry)) return slot;
      if (++slot == Capacity) slot = 0;
    }
  }
  bool IsEmpty(uint32_t slot) const { return IsEmptyEntry(Data[slot]); }
  uint32_t ValueAt(uint32_t slot) const { return TLayout::Value(Data[slot]); }
  const TEntry& EntryAt(uint32_t slot) const { return Data[slot]; }
  // The empty slot that ends hash's probe path: Find's answer for a key the table lacks.
  uint32_t EmptySlotOnPath(uint32_t hash) const {
    uint32_t slot = Home(hash);
    while (!IsEmptyEntry(Data[slot]))
      if (++slot == Capacity) slot = 0;
    return slot;
  }
  // Puts entry into the empty slot that Find answered (a Reserve made room for it).
  void Fill(uint32_t slot, const TEntry& entry) {
    Data[slot] = entry;
    ++Filled;
  }
  void Replace(uint32_t slot, uint32_t value) { TLayout::SetValue(Data[slot], value); }

  // Makes room for one more entry, rehashing every entry into bigger slots when the table is full
  // to its load; moved(value, slot) is told every value's new slot. Raises "Недостаточно памяти
  // для списка" and changes nothing when the slots cannot grow.
  template <class THashOf, class TMoved>
  void Reserve(THashOf hashOf, TMoved moved) {
    if (Fits(1)) return;
    if (!Rehash(GrownCapacity(), hashOf, moved)) RaiseListOutOfMemory();
  }

  // Reserve for a table whose entries are placementOf(0), ..., placementOf(Count() - 1), in the
  // order they came: growth inserts them in that order, so that the owner reads its keys front to
  // back instead of in slot order. Nobody is told of moves: the owner knows no slots.
  template <class TPlacementOf>
  void ReserveInOrder(TPlacementOf placementOf) {
    if (Fits(1)) return;
    const uint32_t capacity = GrownCapacity();
    std::unique_ptr<TBaseList> fresh = NewSlots(capacity);
    if (!fresh) RaiseListOutOfMemory();
    Adopt(std::move(fresh), capacity);
    for (uint32_t k = 0; k < Filled; ++k) {
      const TPlacement placement = placementOf(k);
      Data[EmptySlotOnPath(placement.Hash)] = placement.Entry;
    }
  }

  // Room for more entries at once, so that a bulk insertion rehashes no more than this once: true
  // when they fit, false, changing nothing, when the slots for them cannot be had. Arguments as
  // for Reserve.
  template <class THashOf, class TMoved>
  bool ReserveMany(uint64_t more, THashOf hashOf, TMoved moved) {
    if (Fits(more)) return true;
    const uint64_t capacity = (static_cast<uint64_t>(Filled) + more) * 4 / 3 + 1;
    return capacity <= kMaxCapacity && Rehash(static_cast<uint32_t>(capacity), hashOf, moved);
  }

  // After a bulk insertion that reserved for more entries than came: when fewer than a quarter of
  // the slots are filled, the entries move to slots half filled. Nothing changes when the smaller
  // slots cannot be had. Arguments as for Reserve.
  template <class THashOf, class TMoved>
  void Shrink(THashOf hashOf, TMoved moved) {
    if (static_cast<uint64_t>(Filled) * 4 >= Capacity || Capacity <= kMinCapacity) return;
    const uint32_t capacity = Filled * 2 < kMinCapacity ? kMinCapacity : Filled * 2;
    Rehash(capacity, hashOf, moved);
  }

  // Empties slot and closes the gap: later entries of the same probe path move back, each move
  // told to moved(value, slot).
  template <class THashOf, class TMoved>
  void Erase(uint32_t slot, THashOf hashOf, TMoved moved) {
    uint32_t gap = slot;
    uint32_t next = slot;
    for (;;) {
      if (++next == Capacity) next = 0;
      const TEntry entry = Data[next];
      if (IsEmptyEntry(entry)) break;
      const uint32_t home = Home(hashOf(entry));
      // The entry may fill the gap unless its home lies cyclically in (gap, next].
      const bool stays = gap < next ? (home > gap && home <= next) : (home > gap || home <= next);
      if (stays) continue;
      Data[gap] = entry;
      moved(TLayout::Value(entry), gap);
      gap = next;
    }
    Data[gap] = TLayout::kEmpty;
    --Filled;
  }

  // visit(value, slot) for every filled slot, in slot order.
  template <class TVisit>
  void ForEach(TVisit visit) const {
    for (uint32_t slot = 0; slot < Capacity; ++slot)
      if (!IsEmptyEntry(Data[slot])) visit(TLayout::Value(Data[slot]), slot);
  }

  // The slots that finding every entry tries, summed: from its key's first slot to its own, both
  // counted. Work that a test counts; hashOf as for Reserve.
  template <class THashOf>
  uint64_t ProbeCount(THashOf hashOf) const {
    uint64_t probes = 0;
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
      if (IsEmptyEntry(Data[slot])) continue;
      const uint32_t home = Home(hashOf(Data[slot]));
      probes += (slot >= home ? slot - home : slot + Capacity - home) + 1;
    }
    return probes;
  }

  // No slots at all; the block is freed.
  void Clear() {
    Slots.reset();
    Data = nullptr;
    Capacity = 0;
    Filled = 0;
  }

 private:
  static constexpr uint64_t kMaxCapacity = INT32_MAX;  // the most elements a typed array holds
  static constexpr uint32_t kMinCapacity = 16;

  static bool IsEmptyEntry(const TEntry& entry) { return TLayout::IsEmpty(entry); }
  // capacity empty slots, or null when they cannot be had.
  static std::unique_ptr<TBaseList> NewSlots(uint32_t capacity) {
    std::unique_ptr<TBaseList> block = NewSlotBlock(capacity, sizeof(TEntry));
    if (!block) return nullptr;
    auto* data = reinterpret_cast<TEntry*>(block->Data());
    for (uint32_t i = 0; i < capacity; ++i) data[i] = TLayout::kEmpty;
    return block;
  }
  // At most three quarters of the slots filled with more entries added.
  bool Fits(uint64_t more) const {
    return (static_cast<uint64_t>(Filled) + more) * 4 <= static_cast<uint64_t>(Capacity) * 3;
  }
  uint32_t GrownCapacity() const {
    return Capacity < kMinCapacity ? kMinCapacity : Capacity + Capacity / 2;
  }
  // The first slot of hash's probe path: hash scaled onto the slots, so any capacity will do.
  uint32_t Home(uint32_t hash) const {
    return static_cast<uint32_t>((static_cast<uint64_t>(hash) * Capacity) >> 32);
  }
  void Adopt(std::unique_ptr<TBaseList> block, uint32_t capacity) {
    Slots = std::move(block);
    Data = reinterpret_cast<TEntry*>(Slots->Data());
    Capacity = capacity;
  }
  // Every entry moved into capacity new slots (at least Filled + 1); false, changing nothing,
  // when they cannot be had.
  template <class THashOf, class TMoved>
  bool Rehash(uint32_t capacity, THashOf hashOf, TMoved moved) {
    std::unique_ptr<TBaseList> fresh = NewSlots(capacity);
    if (!fresh) return false;
    const std::unique_ptr<TBaseList> old = std::move(Slots);
    const TEntry* oldData = Data;
    const uint32_t oldCapacity = Capacity;
    Adopt(std::move(fresh), capacity);
    for (uint32_t i = 0; i < oldCapacity; ++i) {
      const TEntry& entry = oldData[i];
      if (IsEmptyEntry(entry)) continue;
      const uint32_t slot = EmptySlotOnPath(hashOf(entry));
      Data[slot] = entry;
      moved(TLayout::Value(entry), slot);
    }
    return true;
  }

  std::unique_ptr<TBaseList> Slots;  // Capacity entries, or none
  TEntry* Data = nullptr;            // Slots' block
  uint32_t Capacity = 0;
  uint32_t Filled = 0;
};

}  // namespace morvanix
