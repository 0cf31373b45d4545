#pragma once

#include <cstdint>
#include <vector>

#include "storage/hash_slots.h"

namespace morvanix {

// A hash table of byte keys of one fixed length, each answered with its ordinal: 0 for the first
// key added, 1 for the next, and so on. Keys are compared by their exact bytes, so two different
// keys never share an entry. Keys are copied in; the slots are the shared hash slots
// (storage/hash_slots.h), so growth raises "Недостаточно памяти для списка" as theirs does.
class TFixedKeyTable {
 public:
  // keyLength may be 0: then every key is the one empty key.
  explicit TFixedKeyTable(int32_t keyLength);
  TFixedKeyTable(const TFixedKeyTable&) = delete;
  TFixedKeyTable& operator=(const TFixedKeyTable&) = delete;

  // The ordinal of the keyLength bytes at key, and whether they were added by this call.
  int32_t FindOrAdd(const uint8_t* key, bool& added);
  // The ordinal of the key, or -1 when it was never added.
  int32_t Find(const uint8_t* key) const;
  int32_t Count() const { return static_cast<int32_t>(Hashes.size()); }
  // The bytes of the key of ordinal (0 <= ordinal < Count), valid until the next FindOrAdd.
  const uint8_t* Key(int32_t ordinal) const;

 private:
  uint32_t HashOf(const uint8_t* key) const;
  // The slot of key (of hash), or the empty slot where it belongs.
  uint32_t SlotOf(const uint8_t* key, uint32_t hash) const;

  int32_t KeyLength;
  std::vector<uint8_t> Keys;     // Count * KeyLength bytes, by ordinal
  std::vector<uint32_t> Hashes;  // by ordinal, so growing never rehashes the bytes
  THashSlots Slots;              // ordinals by the hash of their keys
};

}  // namespace morvanix
