/*
 * Looks names up through hash slots that hold ordinals into Entries, where each name, its folded
 * hash and its value lie. Look-ups and additions share OrdinalOf, and an addition appends its
 * entry before a slot names it.
 */
#include "storage/name_map.h"

#include <utility>

#include "platform/case_1251.h"
#include "platform/key_hash.h"
#include "platform/lookup_count.h"
#include "storage/base_list.h"

namespace morvanix {

int32_t TNameMap::OrdinalOf(std::string_view name, uint32_t hash) const {
  if (Entries.empty()) return -1;  // no slots yet
  const uint32_t slot = Slots.Find(hash, [&](uint32_t ordinal) {
    const TEntry& entry = Entries[ordinal];
    // Unequal full hashes rule a candidate out cheaply, so only names whose hashes agree are
    // compared and counted.
    if (entry.Hash != hash) return false;
    platform::CountLookUpComparison();
    return platform::SameText(entry.Name, name);
  });
  return Slots.IsEmpty(slot) ? -1 : static_cast<int32_t>(Slots.ValueAt(slot));
}

const int32_t* TNameMap::Find(std::string_view name) const {
  const int32_t ordinal = OrdinalOf(name, platform::HashFoldedText(name));
  return ordinal < 0 ? nullptr : &Entries[static_cast<size_t>(ordinal)].Value;
}

int32_t* TNameMap::Find(std::string_view name) {
  return const_cast<int32_t*>(static_cast<const TNameMap&>(*this).Find(name));
}

int32_t& TNameMap::FindOrAdd(std::string_view name, int32_t initial) {
  const uint32_t hash = platform::HashFoldedText(name);
  const int32_t found = OrdinalOf(name, hash);
  if (found >= 0) return Entries[static_cast<size_t>(found)].Value;

  const auto ordinal = static_cast<uint32_t>(Entries.size());
  if (ordinal > THashSlots::kMaxSlotValue) RaiseListOutOfMemory();
  TEntry entry{std::string(name), hash, initial};
  Slots.ReserveDense([&](uint32_t k) { return Entries[k].Hash; });
  Entries.push_back(std::move(entry));  // when it cannot grow, the entries stay as they were
  // Searches afresh, since reserving may have moved the slots; refusing every ordinal makes the
  // search end at an empty slot. Filling comes last so that a failed push_back leaves no slot
  // naming a missing entry.
  Slots.Fill(Slots.Find(hash, [](uint32_t) { return false; }), hash, ordinal);
  return Entries.back().Value;
}

void TNameMap::Clear() {
  Slots.Clear();
  Entries.clear();
}

}  // namespace morvanix
