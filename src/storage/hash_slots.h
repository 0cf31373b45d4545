#pragma once

#include <cstdint>

#include "storage/slot_table.h"

namespace morvanix {

// The slots of an open-addressing hash table (linear probing, storage/slot_table.h) of 29-bit
// values whose keys live with the owner: the owner hands in a key's 32-bit hash and says, per
// value, whether it holds the key and what its hash is. Values run from 0 to kMaxSlotValue, which
// every table of rows or entries in 4-byte typed arrays stays below (a typed array has fewer than
// 2^29 such elements). Each slot keeps three bits of its key's hash beside the value, so that most
// slots of another key are passed without asking the owner. The table keeps at most three quarters
// of its slots filled and grows by half when more are needed, so a look-up tries a few slots on
// average and the slots take between 5.3 and 8 bytes per value.
//
// Growth goes through a new typed array: when it cannot be had, "Недостаточно памяти для списка"
// is raised and the table is as it was.
//
// TWordHashSlots is the same with one more word in every slot, given with its value (8 bytes a
// slot, 10.7 to 16 per value), of 29 bits too (0 to kMaxSlotValue + 1): a look-up shows the word
// of each candidate before the owner confirms its key, so that the owner may start fetching what
// the word leads to meanwhile.
namespace hash_slots {

inline constexpr uint32_t kValueMask = (1u << 29) - 1;
inline constexpr uint32_t kTagMask = ~kValueMask;

// A slot: the value in the low 29 bits, three bits of its key's hash above; every bit set when
// empty (kMaxSlotValue + 1 with every tag bit).
struct TPlainLayout {
  static constexpr bool kHasWord = false;
  using TEntry = uint32_t;
  static constexpr TEntry kEmpty = 0xFFFFFFFFu;
  static bool IsEmpty(TEntry entry) { return entry == kEmpty; }
  static uint32_t Value(TEntry entry) { return entry & kValueMask; }
  static void SetValue(TEntry& entry, uint32_t value) { entry = (entry & kTagMask) | value; }
  // The bits of hash a slot keeps, and whether a filled slot's are those.
  using TTag = uint32_t;
  static TTag TagOf(uint32_t hash) { return hash << 29; }
  static bool HasTag(TEntry entry, TTag tag) { return (entry & kTagMask) == tag; }
  static TEntry Make(uint32_t hash, uint32_t value, uint32_t /*word*/) {
    return TagOf(hash) | value;
  }
};

// The same beside the owner's word, a 29-bit one, above which three more bits of the hash: six in
// all, so that a slot of another key is taken for a candidate once in 64 instead of 8.
struct TWordLayout {
  static constexpr bool kHasWord = true;
  struct TEntry {
    uint32_t Tagged;
    uint32_t Word;
  };
  static constexpr TEntry kEmpty{0xFFFFFFFFu, 0};
  static bool IsEmpty(const TEntry& entry) { return entry.Tagged == kEmpty.Tagged; }
  static uint32_t Value(const TEntry& entry) { return entry.Tagged & kValueMask; }
  static uint32_t Word(const TEntry& entry) { return entry.Word & kValueMask; }
  static void SetValue(TEntry& entry, uint32_t value) {
    entry.Tagged = (entry.Tagged & kTagMask) | value;
  }
  // Six bits of hash, at the top; the slot keeps the first three above its value and the others
  // above its word.
  using TTag = uint32_t;
  static TTag TagOf(uint32_t hash) { return hash << 26; }
  static bool HasTag(const TEntry& entry, TTag tag) {
    return ((entry.Tagged & kTagMask) | (entry.Word & kTagMask) >> 3) == tag;
  }
  static TEntry Make(uint32_t hash, uint32_t value, uint32_t word) {
    const TTag tag = TagOf(hash);
    return TEntry{(tag & kTagMask) | value, tag << 3 | word};
  }
};

}  // namespace hash_slots

// THashSlots and TWordHashSlots, by the layout of their slots.
template <class TLayout>
class TBasicHashSlots {
 public:
  static constexpr uint32_t kMaxSlotValue = (1u << 29) - 2;

  TBasicHashSlots() = default;
  TBasicHashSlots(const TBasicHashSlots&) = delete;
  TBasicHashSlots& operator=(const TBasicHashSlots&) = delete;

  uint32_t Count() const { return Table.Count(); }
  // The slots, filled or not: a change tells that the values moved.
  uint32_t SlotCount() const { return Table.SlotCount(); }
  uint64_t MemoryBytes() const { return Table.MemoryBytes(); }

  // The slot of the first value on hash's probe path for which holds(value) is true, or the
  // empty slot that ends the path (where a value of this key belongs); with words,
  // holds(value, word). Only after Reserve.
  template <class THolds>
  uint32_t Find(uint32_t hash, THolds holds) const {
    const typename TLayout::TTag tag = TLayout::TagOf(hash);
    return Table.Find(hash, [tag, &holds](const TEntry& entry) {
      if (!TLayout::HasTag(entry, tag)) return false;
      if constexpr (TLayout::kHasWord) {
        return holds(TLayout::Value(entry), TLayout::Word(entry));
      } else {
        return holds(TLayout::Value(entry));
      }
    });
  }
  // Asks the processor to fetch the first slot of hash's probe path, for a Find soon after.
  void Prefetch(uint32_t hash) const { Table.Prefetch(hash); }
  bool IsEmpty(uint32_t slot) const { return Table.IsEmpty(slot); }
  uint32_t ValueAt(uint32_t slot) const { return Table.ValueAt(slot); }
  uint32_t WordAt(uint32_t slot) const
    requires TLayout::kHasWord
  {
    return TLayout::Word(Table.EntryAt(slot));
  }
  // Find's answer for a key that holds no value, without asking the owner.
  uint32_t EmptySlotOnPath(uint32_t hash) const { return Table.EmptySlotOnPath(hash); }
  // Puts value of a key with this hash into the empty slot that Find answered (one Reserve made
  // room for it).
  void Fill(uint32_t slot, uint32_t hash, uint32_t value)
    requires(!TLayout::kHasWord)
  {
    Table.Fill(slot, TLayout::Make(hash, value, 0));
  }
  void Fill(uint32_t slot, uint32_t hash, uint32_t value, uint32_t word)
    requires TLayout::kHasWord
  {
    Table.Fill(slot, TLayout::Make(hash, value, word));
  }
  // Replaces the value of a filled slot by another of the same key.
  void Replace(uint32_t slot, uint32_t value) { Table.Replace(slot, value); }

  // Makes room for one more value, rehashing every value (hashOf(value) gives its key's hash)
  // into bigger slots when the table is full to its load; moved(value, slot) is told every value's
  // new slot. Raises "Недостаточно памяти для списка" and changes nothing when the slots cannot
  // grow.
  template <class THashOf, class TMoved>
  void Reserve(THashOf hashOf, TMoved moved) {
    Table.Reserve(EntryHash(hashOf), moved);
  }

  // Reserve for a table whose values are valueOf(0), ..., valueOf(Count() - 1), in the order
  // they came: growth inserts them in that order, so that hashOf reads the owner's keys front to
  // back instead of in slot order, which for keys spread over megabytes is a memory miss per value.
  template <class TValueOf, class THashOf>
  void ReserveInOrder(TValueOf valueOf, THashOf hashOf)
    requires(!TLayout::kHasWord)
  {
    ReserveInOrder(valueOf, hashOf, [](uint32_t) { return 0u; });
  }
  // The same with words: wordOf(k) is the word of the k-th value.
  template <class TValueOf, class THashOf, class TWordOf>
  void ReserveInOrder(TValueOf valueOf, THashOf hashOf, TWordOf wordOf) {
    Table.ReserveInOrder([&](uint32_t k) {
      const uint32_t value = valueOf(k);
      const uint32_t hash = hashOf(value);
      return typename TTable::TPlacement{hash, TLayout::Make(hash, value, wordOf(k))};
    });
  }
  // The same for values that are exactly 0 .. Count() - 1.
  template <class THashOf>
  void ReserveDense(THashOf hashOf)
    requires(!TLayout::kHasWord)
  {
    ReserveInOrder([](uint32_t k) { return k; }, hashOf);
  }

  // Room for more values at once, so that a bulk insertion rehashes no more than this once: true
  // when they fit, false, changing nothing, when the slots for them cannot be had (Reserve then
  // still grows step by step). Arguments as for Reserve.
  template <class THashOf, class TMoved>
  bool ReserveMany(uint64_t more, THashOf hashOf, TMoved moved) {
    return Table.ReserveMany(more, EntryHash(hashOf), moved);
  }

  // After a bulk insertion that reserved for more values than came: when fewer than a quarter of
  // the slots are filled, the values move to slots half filled. Nothing changes when the smaller
  // slots cannot be had. Arguments as for Reserve.
  template <class THashOf, class TMoved>
  void Shrink(THashOf hashOf, TMoved moved) {
    Table.Shrink(EntryHash(hashOf), moved);
  }

  // Empties slot and closes the gap: later values of the same probe path move back, each move
  // told to moved(value, slot); hashOf(value) gives their keys' hashes.
  template <class THashOf, class TMoved>
  void Erase(uint32_t slot, THashOf hashOf, TMoved moved) {
    Table.Erase(slot, EntryHash(hashOf), moved);
  }

  // The slots that finding every value tries, summed (a measure of how its hashes spread, for
  // tests); hashOf as for Reserve.
  template <class THashOf>
  uint64_t ProbeCount(THashOf hashOf) const {
    return Table.ProbeCount(EntryHash(hashOf));
  }

  // No slots at all; the block is freed.
  void Clear() { Table.Clear(); }

 private:
  using TTable = TSlotTable<TLayout>;
  using TEntry = typename TLayout::TEntry;

  // The owner's hash of a value, as the table asks it of a slot.
  template <class THashOf>
  static auto EntryHash(THashOf& hashOf) {
    return [&hashOf](const TEntry& entry) { return hashOf(TLayout::Value(entry)); };
  }

  TTable Table;
};

using THashSlots = TBasicHashSlots<hash_slots::TPlainLayout>;
using TWordHashSlots = TBasicHashSlots<hash_slots::TWordLayout>;

}  // namespace morvanix
