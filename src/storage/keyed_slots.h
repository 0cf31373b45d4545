#pragma once

#include <cstdint>

#include "platform/key_hash.h"
#include "storage/slot_table.h"

namespace morvanix {

// An open-addressing hash table (linear probing, storage/slot_table.h) from 32-bit keys to 32-bit
// values, each slot holding its key beside its value: a look-up, growth and closing a gap read
// the slots alone and never ask the owner. Values run from 0 to kMaxValue; a key is any 32-bit
// word, one per slot. At most three quarters of the slots are filled, and the table grows by half
// when more are needed, so a look-up tries a few slots on average and the slots take between 10.7
// and 16 bytes per key.
//
// Growth goes through a new typed array: when it cannot be had, "Недостаточно памяти для списка"
// is raised and the table is as it was.
class TKeyedSlots {
 public:
  static constexpr uint32_t kMaxValue = 0xFFFFFFFEu;

  TKeyedSlots() = default;
  TKeyedSlots(const TKeyedSlots&) = delete;
  TKeyedSlots& operator=(const TKeyedSlots&) = delete;

  uint32_t Count() const { return Table.Count(); }
  uint64_t MemoryBytes() const { return Table.MemoryBytes(); }

  // The slot that holds key, or the empty slot that ends its probe path (where key belongs). Only
  // after Reserve.
  uint32_t Find(uint32_t key) const {
    return Table.Find(Hash(key), [key](const TEntry& entry) { return entry.Key == key; });
  }
  // Asks the processor to fetch the first slot of key's probe path, for a Find soon after.
  void Prefetch(uint32_t key) const { Table.Prefetch(Hash(key)); }
  bool IsEmpty(uint32_t slot) const { return Table.IsEmpty(slot); }
  uint32_t ValueAt(uint32_t slot) const { return Table.ValueAt(slot); }
  // Puts key and its value into the empty slot that Find(key) answered (one Reserve made room).
  void Fill(uint32_t slot, uint32_t key, uint32_t value) { Table.Fill(slot, TEntry{key, value}); }
  // Replaces the value of a filled slot, which keeps its key.
  void Replace(uint32_t slot, uint32_t value) { Table.Replace(slot, value); }

  // Makes room for one more key, rehashing every key into bigger slots when the table is full to
  // its load; moved(value, slot) is told every value's new slot. Raises "Недостаточно памяти для
  // списка" and changes nothing when the slots cannot grow.
  template <class TMoved>
  void Reserve(TMoved moved) {
    Table.Reserve(TEntryHash{}, moved);
  }
  // Room for more keys at once, so that a bulk insertion rehashes no more than this once: true
  // when they fit, false, changing nothing, when the slots for them cannot be had.
  template <class TMoved>
  bool ReserveMany(uint64_t more, TMoved moved) {
    return Table.ReserveMany(more, TEntryHash{}, moved);
  }
  // After a bulk insertion that reserved for more keys than came: when fewer than a quarter of
  // the slots are filled, the keys move to slots half filled. Nothing changes when the smaller
  // slots cannot be had.
  template <class TMoved>
  void Shrink(TMoved moved) {
    Table.Shrink(TEntryHash{}, moved);
  }
  // Empties slot and closes the gap: later keys of the same probe path move back, each move told
  // to moved(value, slot).
  template <class TMoved>
  void Erase(uint32_t slot, TMoved moved) {
    Table.Erase(slot, TEntryHash{}, moved);
  }

  // visit(value, slot) for every filled slot, in slot order.
  template <class TVisit>
  void ForEach(TVisit visit) const {
    Table.ForEach(visit);
  }

  // The slots that finding every key tries, summed (a measure of how the hash spreads them, for
  // tests).
  uint64_t ProbeCount() const { return Table.ProbeCount(TEntryHash{}); }

  // No slots at all; the block is freed.
  void Clear() { Table.Clear(); }

 private:
  struct TEntry {
    uint32_t Key;
    uint32_t Value;  // every bit set when the slot is empty
  };
  struct TLayout {
    using TEntry = TKeyedSlots::TEntry;
    static constexpr TEntry kEmpty{0xFFFFFFFFu, 0xFFFFFFFFu};
    static bool IsEmpty(const TEntry& entry) { return entry.Value == kEmpty.Value; }
    static uint32_t Value(const TEntry& entry) { return entry.Value; }
    static void SetValue(TEntry& entry, uint32_t value) { entry.Value = value; }
  };

  static uint32_t Hash(uint32_t key) { return platform::HashWord32(key); }
  // The hash of a filled slot's key, as the table asks it when slots move.
  struct TEntryHash {
    uint32_t operator()(const TEntry& entry) const { return Hash(entry.Key); }
  };

  TSlotTable<TLayout> Table;
};

}  // namespace morvanix
