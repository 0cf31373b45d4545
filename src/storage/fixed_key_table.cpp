#include "storage/fixed_key_table.h"

#include <cstring>

namespace morvanix {

namespace {

constexpr uint32_t kFirstSlotCount = 16;

}  // namespace

TFixedKeyTable::TFixedKeyTable(int32_t keyLength)
    : KeyLength(keyLength < 0 ? 0 : keyLength), Slots(kFirstSlotCount, -1) {}

uint64_t TFixedKeyTable::HashOf(const uint8_t* key) const {
  // FNV-1a over the bytes, then a final mix so that the low bits used for the slot depend on
  // every byte.
  uint64_t hash = 14695981039346656037ull;
  for (int32_t i = 0; i < KeyLength; ++i) {
    hash ^= key[i];
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

uint32_t TFixedKeyTable::SlotOf(const uint8_t* key, uint64_t hash) const {
  const uint32_t mask = static_cast<uint32_t>(Slots.size()) - 1;
  uint32_t slot = static_cast<uint32_t>(hash) & mask;
  for (;;) {
    const int32_t ordinal = Slots[slot];
    if (ordinal < 0) return slot;
    if (Hashes[static_cast<size_t>(ordinal)] == hash &&
        (KeyLength == 0 || std::memcmp(Key(ordinal), key, static_cast<size_t>(KeyLength)) == 0))
      return slot;
    slot = (slot + 1) & mask;
  }
}

const uint8_t* TFixedKeyTable::Key(int32_t ordinal) const {
  return Keys.data() + static_cast<size_t>(ordinal) * static_cast<size_t>(KeyLength);
}

int32_t TFixedKeyTable::Find(const uint8_t* key) const { return Slots[SlotOf(key, HashOf(key))]; }

int32_t TFixedKeyTable::FindOrAdd(const uint8_t* key, bool& added) {
  const uint64_t hash = HashOf(key);
  uint32_t slot = SlotOf(key, hash);
  added = Slots[slot] < 0;
  if (!added) return Slots[slot];
  // At most half of the slots are used, so every probe ends at an empty slot soon.
  if (static_cast<size_t>(KeyCount + 1) * 2 > Slots.size()) {
    Grow();
    slot = SlotOf(key, hash);
  }
  Keys.insert(Keys.end(), key, key + KeyLength);
  Hashes.push_back(hash);
  Slots[slot] = KeyCount;
  return KeyCount++;
}

void TFixedKeyTable::Grow() {
  Slots.assign(Slots.size() * 2, -1);
  const uint32_t mask = static_cast<uint32_t>(Slots.size()) - 1;
  for (int32_t ordinal = 0; ordinal < KeyCount; ++ordinal) {
    uint32_t slot = static_cast<uint32_t>(Hashes[static_cast<size_t>(ordinal)]) & mask;
    while (Slots[slot] >= 0) slot = (slot + 1) & mask;
    Slots[slot] = ordinal;
  }
}

}  // namespace morvanix
