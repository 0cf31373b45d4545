#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/hash_slots.h"

namespace morvanix {

// A map from names to 32-bit values, the names compared without regard to letter case (equal
// after the 1251 case folding, as the case-insensitive string lists compare them), found by a hash
// of the folded text: finding or adding a name costs a few comparisons whatever the count, where a
// list searched name by name costs one per name listed. Names are copied in; the slots are the
// shared hash slots (storage/hash_slots.h), so growth raises "Недостаточно памяти для списка" as
// theirs does. Each comparison of two names is counted (platform/lookup_count.h).
class TNameMap {
 public:
  TNameMap() = default;
  TNameMap(const TNameMap&) = delete;
  TNameMap& operator=(const TNameMap&) = delete;

  // The distinct names added.
  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
  // The value of name, or null when no equal name was added. Valid until the next FindOrAdd.
  const int32_t* Find(std::string_view name) const;
  int32_t* Find(std::string_view name);
  // The value of name; when no equal name was added, name is added with the value initial. Valid
  // until the next FindOrAdd.
  int32_t& FindOrAdd(std::string_view name, int32_t initial);
  // No names.
  void Clear();

 private:
  // The ordinal of name (of hash), or -1.
  int32_t OrdinalOf(std::string_view name, uint32_t hash) const;

  struct TEntry {
    std::string Name;
    uint32_t Hash;  // kept, so that growing never hashes a name again
    int32_t Value;
  };

  std::vector<TEntry> Entries;  // by ordinal, in the order they came
  THashSlots Slots;             // ordinals by the hash of their folded names
};

}  // namespace morvanix
