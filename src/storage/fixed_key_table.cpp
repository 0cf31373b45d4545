/*
 * Gives byte keys dense ordinals by keeping their bytes and hashes in two parallel arrays and only
 * the ordinals in the slots, which every look-up probes by hash.
 */
#include "storage/fixed_key_table.h"

#include <cstddef>
#include <cstring>

#include "platform/key_hash.h"

namespace morvanix {

// A negative length becomes 0, since the casts to size_t elsewhere would turn it into a huge one.
TFixedKeyTable::TFixedKeyTable(int32_t keyLength) : KeyLength(keyLength < 0 ? 0 : keyLength) {}

uint32_t TFixedKeyTable::HashOf(const uint8_t* key) const {
  return platform::HashBytes(key, static_cast<size_t>(KeyLength));
}

const uint8_t* TFixedKeyTable::Key(int32_t ordinal) const {
  // With 16-byte keys, ordinal 3 starts at byte 48.
  return Keys.data() + static_cast<size_t>(ordinal) * static_cast<size_t>(KeyLength);
}

uint32_t TFixedKeyTable::SlotOf(const uint8_t* key, uint32_t hash) const {
  const auto length = static_cast<size_t>(KeyLength);
  return Slots.Find(hash, [&](uint32_t ordinal) {
    // The full hash rejects most keys that share only the slot's few hash bits, before their bytes
    // are read.
    return Hashes[ordinal] == hash &&
           (length == 0 || std::memcmp(Key(static_cast<int32_t>(ordinal)), key, length) == 0);
  });
}

int32_t TFixedKeyTable::Find(const uint8_t* key) const {
  if (Hashes.empty()) return -1;  // no slots yet
  const uint32_t slot = SlotOf(key, HashOf(key));
  return Slots.IsEmpty(slot) ? -1 : static_cast<int32_t>(Slots.ValueAt(slot));
}

int32_t TFixedKeyTable::FindOrAdd(const uint8_t* key, bool& added) {
  const uint32_t hash = HashOf(key);
  added = false;
  if (!Hashes.empty()) {
    const uint32_t slot = SlotOf(key, hash);
    if (!Slots.IsEmpty(slot)) return static_cast<int32_t>(Slots.ValueAt(slot));
  }
  // Growth moves the slots, so the place is probed again below.
  Slots.ReserveDense([&](uint32_t ordinal) { return Hashes[ordinal]; });
  const auto ordinal = static_cast<uint32_t>(Hashes.size());
  Keys.insert(Keys.end(), key, key + KeyLength);
  Hashes.push_back(hash);
  Slots.Fill(SlotOf(key, hash), hash, ordinal);
  added = true;
  return static_cast<int32_t>(ordinal);
}

}  // namespace morvanix
