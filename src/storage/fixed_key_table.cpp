/*
 * Maps byte keys of one length to dense ordinals: key bytes and full hashes sit in two arrays
 * indexed by ordinal, while the slots hold the ordinals. A look-up follows the hash through the
 * slots and confirms each candidate against both arrays.
 */
#include "storage/fixed_key_table.h"

#include <cstring>

#include "platform/key_hash.h"

namespace morvanix {

TFixedKeyTable::TFixedKeyTable(int32_t keyLength) : KeyLength(keyLength < 0 ? 0 : keyLength) {}

uint32_t TFixedKeyTable::HashOf(const uint8_t* key) const {
  // The key's 8-byte words (the last one padded with zeros) chained through the word hash.
  uint64_t hash = static_cast<uint64_t>(KeyLength);
  // A 12-byte key gives two rounds, of 8 and 4 bytes; a zero length gives none, leaving only the
  // seed.
  for (int32_t offset = 0; offset < KeyLength; offset += 8) {
    uint64_t word = 0;
    const int32_t size = KeyLength - offset < 8 ? KeyLength - offset : 8;
    std::memcpy(&word, key + offset, static_cast<size_t>(size));
    hash = platform::HashWord64(hash * 0x9E3779B97F4A7C15ull ^ word);
  }
  return platform::HashWord64(hash);
}

const uint8_t* TFixedKeyTable::Key(int32_t ordinal) const {
  return Keys.data() + static_cast<size_t>(ordinal) * static_cast<size_t>(KeyLength);
}

uint32_t TFixedKeyTable::SlotOf(const uint8_t* key, uint32_t hash) const {
  const auto length = static_cast<size_t>(KeyLength);
  return Slots.Find(hash, [&](uint32_t ordinal) {
    // The slots keep just three hash bits, so the full hash is compared before the key bytes are
    // touched.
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
  // Runs before the arrays grow, so that a raise here leaves keys, hashes and slots in step.
  Slots.ReserveDense([&](uint32_t ordinal) { return Hashes[ordinal]; });
  const auto ordinal = static_cast<uint32_t>(Hashes.size());
  Keys.insert(Keys.end(), key, key + KeyLength);
  Hashes.push_back(hash);
  // Searched afresh because growth may have moved every slot; the new ordinal is not in them yet,
  // so an empty slot comes back.
  Slots.Fill(SlotOf(key, hash), hash, ordinal);
  added = true;
  return static_cast<int32_t>(ordinal);
}

}  // namespace morvanix
