#include "storage/hash_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace morvanix {
namespace {

// The owner's side of a table of values: each value's key is Keys[value]; Hash decides where it
// goes, so that tests can crowd keys onto one probe path.
struct TOwner {
  std::vector<uint32_t> Keys;
  uint32_t (*Hash)(uint32_t key);
  std::vector<uint32_t> SlotOf;  // value -> the slot last told by a move or a fill

  uint32_t HashOf(uint32_t value) const { return Hash(Keys[value]); }
  uint32_t Find(const THashSlots& slots, uint32_t key) const {
    return slots.Find(Hash(key), [&](uint32_t value) { return Keys[value] == key; });
  }
  void Add(THashSlots& slots, uint32_t key) {
    slots.Reserve([&](uint32_t v) { return HashOf(v); },
                  [&](uint32_t v, uint32_t slot) { SlotOf[v] = slot; });
    const uint32_t value = static_cast<uint32_t>(Keys.size());
    Keys.push_back(key);
    SlotOf.push_back(0);
    const uint32_t slot = Find(slots, key);
    ASSERT_TRUE(slots.IsEmpty(slot));
    slots.Fill(slot, Hash(key), value);
    SlotOf[value] = slot;
  }
  void Erase(THashSlots& slots, uint32_t value) {
    slots.Erase(SlotOf[value], [&](uint32_t v) { return HashOf(v); },
                [&](uint32_t v, uint32_t slot) { SlotOf[v] = slot; });
  }
};

uint32_t Spread(uint32_t key) { return key * 0x9e3779b1u; }
// Every key starts at the last slot, so probe paths wrap around to the first.
uint32_t LastSlot(uint32_t) { return 0xFFFFFFFFu; }
// Two homes only: long shared paths.
uint32_t TwoHomes(uint32_t key) { return key % 2 == 0 ? 0u : 0x80000000u; }

// Adds keys, erases some in random order, and checks after every erase that every remaining key
// is found in the slot its owner was last told and that erased keys are gone.
void CheckAddAndErase(uint32_t (*hash)(uint32_t), uint32_t count) {
  TOwner owner{{}, hash, {}};
  THashSlots slots;
  for (uint32_t key = 0; key < count; ++key) owner.Add(slots, key * 7 + 1);
  EXPECT_EQ(slots.Count(), count);
  EXPECT_LE(slots.Count() * 4, slots.MemoryBytes() * 3 / 4);  // at most three quarters filled

  std::vector<uint32_t> order(count);
  for (uint32_t v = 0; v < count; ++v) order[v] = v;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::vector<bool> erased(count, false);
  for (uint32_t k = 0; k < count / 2; ++k) {
    owner.Erase(slots, order[k]);
    erased[order[k]] = true;
    for (uint32_t v = 0; v < count; ++v) {
      const uint32_t slot = owner.Find(slots, owner.Keys[v]);
      if (erased[v]) {
        ASSERT_TRUE(slots.IsEmpty(slot)) << "value " << v;
      } else {
        ASSERT_FALSE(slots.IsEmpty(slot)) << "value " << v;
        ASSERT_EQ(slots.ValueAt(slot), v);
        ASSERT_EQ(owner.SlotOf[v], slot);
      }
    }
  }
  EXPECT_EQ(slots.Count(), count - count / 2);
}

TEST(HashSlots, ErasingKeepsEveryOtherValueFindableOnAnyProbePath) {
  CheckAddAndErase(Spread, 300);
  CheckAddAndErase(LastSlot, 40);
  CheckAddAndErase(TwoHomes, 40);
}

TEST(HashSlots, ValuesKeepTheirKeysThroughGrowthAndReplacement) {
  TOwner owner{{}, Spread, {}};
  THashSlots slots;
  EXPECT_EQ(slots.MemoryBytes(), 0u);
  for (uint32_t key = 0; key < 1000; ++key) owner.Add(slots, key);
  EXPECT_TRUE(slots.IsEmpty(owner.Find(slots, 5000)));
  // A value replaced by another of the same key takes over its slot.
  const uint32_t slot = owner.Find(slots, 10);
  owner.Keys.push_back(10);
  slots.Replace(slot, 1000);
  EXPECT_EQ(owner.Find(slots, 10), slot);
  EXPECT_EQ(slots.ValueAt(slot), 1000u);
  slots.Replace(slot, THashSlots::kMaxSlotValue);
  EXPECT_EQ(slots.ValueAt(slot), THashSlots::kMaxSlotValue);
  EXPECT_FALSE(slots.IsEmpty(slot));

  slots.Clear();
  EXPECT_EQ(slots.Count(), 0u);
  EXPECT_EQ(slots.MemoryBytes(), 0u);
}

// A table whose values are 0 .. n - 1 grows by inserting them in order; every key stays findable
// on any probe path, through many growths.
TEST(HashSlots, DenseValuesKeepTheirKeysThroughGrowth) {
  for (uint32_t (*hash)(uint32_t) : {Spread, LastSlot, TwoHomes}) {
    TOwner owner{{}, hash, {}};
    THashSlots slots;
    const uint32_t count = hash == Spread ? 5000 : 200;
    for (uint32_t key = 0; key < count; ++key) {
      slots.ReserveDense([&](uint32_t v) { return owner.HashOf(v); });
      owner.Keys.push_back(key * 5 + 2);
      const uint32_t slot = owner.Find(slots, key * 5 + 2);
      ASSERT_TRUE(slots.IsEmpty(slot));
      slots.Fill(slot, hash(key * 5 + 2), key);
    }
    EXPECT_EQ(slots.Count(), count);
    EXPECT_LE(slots.Count() * 4, slots.MemoryBytes() * 3 / 4);
    for (uint32_t v = 0; v < count; ++v) {
      const uint32_t slot = owner.Find(slots, owner.Keys[v]);
      ASSERT_FALSE(slots.IsEmpty(slot)) << v;
      ASSERT_EQ(slots.ValueAt(slot), v);
    }
    EXPECT_TRUE(slots.IsEmpty(owner.Find(slots, 3)));
  }
}

// Slots with words: each value's word comes back beside it, is shown to holds with it, and stays
// with it through the growths of an in-order table on any probe path.
TEST(HashSlots, WordsStayBesideTheirValuesThroughGrowth) {
  for (uint32_t (*hash)(uint32_t) : {Spread, LastSlot, TwoHomes}) {
    std::vector<uint32_t> values;  // k -> its value; its key is k, its word k * 11
    auto keyOf = [&](uint32_t value) { return (value - 1) / 3; };
    auto find = [&](const TWordHashSlots& slots, uint32_t key) {
      return slots.Find(hash(key), [&](uint32_t value, uint32_t word) {
        EXPECT_EQ(word, keyOf(value) * 11);
        return keyOf(value) == key;
      });
    };
    TWordHashSlots slots;
    const uint32_t count = hash == Spread ? 5000 : 200;
    for (uint32_t k = 0; k < count; ++k) {
      slots.ReserveInOrder([&](uint32_t at) { return values[at]; },
                           [&](uint32_t value) { return hash(keyOf(value)); },
                           [](uint32_t at) { return at * 11; });
      values.push_back(k * 3 + 1);
      const uint32_t slot = find(slots, k);
      ASSERT_TRUE(slots.IsEmpty(slot));
      slots.Fill(slot, hash(k), values[k], k * 11);
    }
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t slot = find(slots, k);
      ASSERT_FALSE(slots.IsEmpty(slot)) << k;
      ASSERT_EQ(slots.ValueAt(slot), values[k]);
      ASSERT_EQ(slots.WordAt(slot), k * 11);
    }
    EXPECT_TRUE(slots.IsEmpty(find(slots, count)));
  }
}

// A bulk insertion: room for many values at once, then the values, then the slots trimmed to what
// came. No value moves while they are added, and afterwards each is where its owner was told.
TEST(HashSlots, RoomForManyValuesAtOnceThenTrimmedToThoseThatCame) {
  struct Case {
    uint32_t (*Hash)(uint32_t);
    uint32_t Reserved, Added;
    bool Trimmed;
  };
  const Case cases[] = {
      {Spread, 10000, 10000, false},  // as many came as were expected
      {Spread, 10000, 100, true},     // few came: the slots shrink
      {LastSlot, 300, 20, true},      // paths that wrap around, moved into smaller slots
      {TwoHomes, 300, 300, false},
  };
  for (const Case& c : cases) {
    TOwner owner{{}, c.Hash, {}};
    THashSlots slots;
    owner.Add(slots, 1);  // one value before the bulk (the bulk keys are multiples of 3)
    auto hashOf = [&](uint32_t v) { return owner.HashOf(v); };
    auto moved = [&](uint32_t v, uint32_t slot) { owner.SlotOf[v] = slot; };
    ASSERT_TRUE(slots.ReserveMany(c.Reserved, hashOf, moved));
    const uint64_t reservedBytes = slots.MemoryBytes();
    for (uint32_t key = 0; key < c.Added; ++key) owner.Add(slots, key * 3);
    EXPECT_EQ(slots.MemoryBytes(), reservedBytes) << c.Reserved << " " << c.Added;
    slots.Shrink(hashOf, moved);
    EXPECT_EQ(slots.MemoryBytes() < reservedBytes, c.Trimmed) << c.Reserved << " " << c.Added;
    EXPECT_EQ(slots.Count(), c.Added + 1);
    for (uint32_t v = 0; v < owner.Keys.size(); ++v) {
      const uint32_t slot = owner.Find(slots, owner.Keys[v]);
      ASSERT_FALSE(slots.IsEmpty(slot));
      ASSERT_EQ(slots.ValueAt(slot), v);
      ASSERT_EQ(owner.SlotOf[v], slot);
    }
    owner.Add(slots, 1000001);  // and the trimmed slots grow again as usual
    EXPECT_FALSE(slots.IsEmpty(owner.Find(slots, 1000001)));
  }
}

TEST(HashSlots, RoomForMoreValuesThanSlotsCanHoldIsRefusedWithNothingChanged) {
  TOwner owner{{}, Spread, {}};
  THashSlots slots;
  for (uint32_t key = 0; key < 10; ++key) owner.Add(slots, key);
  const uint64_t bytes = slots.MemoryBytes();
  auto hashOf = [&](uint32_t v) { return owner.HashOf(v); };
  auto moved = [&](uint32_t v, uint32_t slot) { owner.SlotOf[v] = slot; };
  EXPECT_FALSE(slots.ReserveMany(uint64_t{1} << 40, hashOf, moved));
  EXPECT_EQ(slots.MemoryBytes(), bytes);
  for (uint32_t key = 0; key < 10; ++key) EXPECT_FALSE(slots.IsEmpty(owner.Find(slots, key)));
}

}  // namespace
}  // namespace morvanix
