#pragma once

// TIdentityRegistry: live objects of one kind under 32-bit identities of their own, so that a
// number handed out to a script or a file is checked here before anything is touched. Used for
// tables, columns and table objects.

#include <cstdint>
#include <map>
#include <vector>

namespace morvanix {

// Every live T under a 32-bit identity. Identities are handed out in increasing order, never 0 and
// never one that a live entry holds, so a number that names no live entry finds nothing. The
// registry refers to its entries and owns none of them. Add, Remove and Find cost O(log n); while
// the counter has not wrapped, Add appends at the end of the order in amortised O(1).
template <typename T>
class TIdentityRegistry {
 public:
  TIdentityRegistry() = default;
  // A registry whose first identity follows lastIssued (tests start it just before the wrap).
  explicit TIdentityRegistry(uint32_t lastIssued) : LastId(lastIssued) {}
  TIdentityRegistry(const TIdentityRegistry&) = delete;
  TIdentityRegistry& operator=(const TIdentityRegistry&) = delete;

  // Enters entry and answers its new identity.
  uint32_t Add(T* entry) {
    // Skips 0 and, after a wrap of the counter, identities still in use.
    do {
      ++LastId;
    } while (LastId == 0 || Entries.count(LastId) != 0);
    Entries.emplace_hint(Entries.end(), LastId, entry);
    return LastId;
  }
  // Takes the entry of identity id out; nothing when id names no live entry.
  void Remove(uint32_t id) { Entries.erase(id); }
  // The live entry of identity id, or null.
  T* Find(uint32_t id) const {
    auto found = Entries.find(id);
    return found == Entries.end() ? nullptr : found->second;
  }
  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
  // Calls visit(entry) for every live entry in order of identity, allocating nothing; visit must
  // not add or remove entries.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& entry : Entries) visit(entry.second);
  }
  // The live entries in order of identity: the order they entered, until the counter wraps.
  std::vector<T*> All() const {
    std::vector<T*> entries;
    entries.reserve(Entries.size());
    for (const auto& entry : Entries) entries.push_back(entry.second);
    return entries;
  }

 private:
  std::map<uint32_t, T*> Entries;
  uint32_t LastId = 0;  // the identity handed out last
};

}  // namespace morvanix
