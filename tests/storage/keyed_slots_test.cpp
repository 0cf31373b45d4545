#include "storage/keyed_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/key_hash.h"
#include "support/unseeded_mixers.h"

namespace morvanix {
namespace {

// The owner of a keyed table: value v has key Keys[v]; SlotOf[v] is the slot it was last told.
struct TOwner {
  TKeyedSlots Slots;
  std::vector<uint32_t> Keys;
  std::vector<uint32_t> SlotOf;

  auto Moved() {
    return [this](uint32_t value, uint32_t slot) { SlotOf[value] = slot; };
  }
  void Add(uint32_t key) {
    Slots.Reserve(Moved());
    const uint32_t slot = Slots.Find(key);
    ASSERT_TRUE(Slots.IsEmpty(slot)) << key;
    Slots.Fill(slot, key, static_cast<uint32_t>(Keys.size()));
    Keys.push_back(key);
    SlotOf.push_back(slot);
  }
  // Every value not erased is found by its key in the slot last told; erased keys are not.
  void Check(const std::vector<bool>& erased) const {
    for (uint32_t v = 0; v < Keys.size(); ++v) {
      const uint32_t slot = Slots.Find(Keys[v]);
      if (erased[v]) {
        ASSERT_TRUE(Slots.IsEmpty(slot)) << "value " << v;
      } else {
        ASSERT_FALSE(Slots.IsEmpty(slot)) << "value " << v;
        ASSERT_EQ(Slots.ValueAt(slot), v);
        ASSERT_EQ(SlotOf[v], slot);
      }
    }
  }
};

// count keys whose hashes start with the given top four bits (so that their probe paths share the
// first or the last sixteenth of the slots at any capacity, the last wrapping around), or any keys
// when top is above 15, the all-ones and zero words among them; all multiples of 3.
std::vector<uint32_t> KeysHashingTo(uint32_t top, uint32_t count) {
  std::vector<uint32_t> keys;
  if (top > 15) keys = {0xFFFFFFFFu, 0u};
  for (uint32_t key = 3; keys.size() < count; key += 3)
    if (top > 15 || platform::HashWord32(key) >> 28 == top) keys.push_back(key);
  return keys;
}

// Keys added through growth, then half of them erased in random order: after each erase every
// other key is where its owner was told, on spread and on crowded probe paths.
TEST(KeyedSlots, ErasingKeepsEveryOtherKeyFindableOnAnyProbePath) {
  for (uint32_t top : {16u, 0u, 15u}) {
    TOwner owner;
    const std::vector<uint32_t> keys = KeysHashingTo(top, 300);
    for (uint32_t key : keys) owner.Add(key);
    EXPECT_EQ(owner.Slots.Count(), keys.size());
    EXPECT_LE(owner.Slots.Count() * 8, owner.Slots.MemoryBytes() * 3 / 4);  // at most 3/4 filled
    std::vector<bool> erased(keys.size(), false);
    owner.Check(erased);

    std::vector<uint32_t> order(keys.size());
    for (uint32_t v = 0; v < order.size(); ++v) order[v] = v;
    std::shuffle(order.begin(), order.end(), std::mt19937(top));
    for (uint32_t k = 0; k < order.size() / 2; ++k) {
      owner.Slots.Erase(owner.SlotOf[order[k]], owner.Moved());
      erased[order[k]] = true;
      owner.Check(erased);
    }
    EXPECT_EQ(owner.Slots.Count(), keys.size() - keys.size() / 2);
  }
}

TEST(KeyedSlots, AValueReplacedKeepsItsKeyAndSlot) {
  TOwner owner;
  for (uint32_t key : KeysHashingTo(16, 100)) owner.Add(key);
  const uint32_t slot = owner.Slots.Find(owner.Keys[7]);
  owner.Slots.Replace(slot, TKeyedSlots::kMaxValue);
  EXPECT_EQ(owner.Slots.Find(owner.Keys[7]), slot);
  EXPECT_EQ(owner.Slots.ValueAt(slot), TKeyedSlots::kMaxValue);
  EXPECT_TRUE(owner.Slots.IsEmpty(owner.Slots.Find(5)));  // 5 is no multiple of 3

  owner.Slots.Clear();
  EXPECT_EQ(owner.Slots.Count(), 0u);
  EXPECT_EQ(owner.Slots.MemoryBytes(), 0u);
}

// A bulk insertion: room for many keys at once, then the keys, then the slots trimmed to what came.
// No key moves while they are added, and afterwards each is where its owner was told.
TEST(KeyedSlots, RoomForManyKeysAtOnceThenTrimmedToThoseThatCame) {
  struct Case {
    uint32_t Top, Reserved, Added;
    bool Trimmed;
  };
  const Case cases[] = {
      {16, 10000, 10000, false},  // as many came as were expected
      {16, 10000, 100, true},     // few came: the slots shrink
      {15, 300, 20, true},        // paths that wrap around, moved into smaller slots
      {0, 300, 300, false},
  };
  for (const Case& c : cases) {
    TOwner owner;
    owner.Add(1);  // one key before the bulk (the bulk keys are multiples of 3)
    ASSERT_TRUE(owner.Slots.ReserveMany(c.Reserved, owner.Moved()));
    const uint64_t reservedBytes = owner.Slots.MemoryBytes();
    for (uint32_t key : KeysHashingTo(c.Top, c.Added)) owner.Add(key);
    EXPECT_EQ(owner.Slots.MemoryBytes(), reservedBytes) << c.Reserved << " " << c.Added;
    owner.Slots.Shrink(owner.Moved());
    EXPECT_EQ(owner.Slots.MemoryBytes() < reservedBytes, c.Trimmed) << c.Reserved << " " << c.Added;
    EXPECT_EQ(owner.Slots.Count(), c.Added + 1);
    owner.Check(std::vector<bool>(owner.Keys.size(), false));
    owner.Add(1000001);  // and the trimmed slots grow again as usual
    owner.Check(std::vector<bool>(owner.Keys.size(), false));
  }
}

// Keys made so that the mixer without the process's seed gives them the hashes 0, 1, 2, ... (one
// crowd at the first slot at any capacity, as a file could carry them against a known mixer)
// spread under the seed: finding each of 20 000 tries at most four slots on average (two and a
// half by chance at the fullest), where the crowd would take some 10 000.
TEST(KeyedSlots, KeysCraftedForTheMixerWithoutASeedSpreadOverTheSlots) {
  TOwner owner;
  for (uint32_t k = 0; k < 20000; ++k) owner.Add(testing::UnmixWord32(k));
  EXPECT_LE(owner.Slots.ProbeCount(), 4u * owner.Slots.Count())
      << static_cast<double>(owner.Slots.ProbeCount()) / owner.Slots.Count() << " on average";
  owner.Check(std::vector<bool>(owner.Keys.size(), false));
}

TEST(KeyedSlots, RoomForMoreKeysThanSlotsCanHoldIsRefusedWithNothingChanged) {
  TOwner owner;
  for (uint32_t key = 0; key < 10; ++key) owner.Add(key);
  const uint64_t bytes = owner.Slots.MemoryBytes();
  EXPECT_FALSE(owner.Slots.ReserveMany(uint64_t{1} << 40, owner.Moved()));
  EXPECT_FALSE(owner.Slots.ReserveMany(uint64_t{1} << 31, owner.Moved()));
  EXPECT_EQ(owner.Slots.MemoryBytes(), bytes);
  owner.Check(std::vector<bool>(owner.Keys.size(), false));
}

}  // namespace
}  // namespace morvanix
