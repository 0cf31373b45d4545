#pragma once

// The table engine's process-wide state: the registry of live tables and the string pool that every
// string cell refers into. Both are created on first use and live until the process ends; the pool
// is emptied whenever the last table goes (TValueTable::Destroy).

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/base_list.h"
#include "storage/fast_search.h"
#include "storage/identity_registry.h"

namespace morvanix {

class TValueTable;

// Every live table under a 32-bit identity of its own; All() lists them in creation order.
using TTableRegistry = TIdentityRegistry<TValueTable>;

// The one registry of the process.
TTableRegistry& TableRegistry();
// The live table of identity id, or null.
TValueTable* TableById(uint32_t id);

// Strings of the string cells, each kept once without regard to letter case: strings that differ
// only in case share one entry, which keeps the spelling that first created it. A cell holds the
// entry's 32-bit identity, so equal strings compare as equal 4-byte cells in both builds.
class TStringPool {
 public:
  TStringPool();
  TStringPool(const TStringPool&) = delete;
  TStringPool& operator=(const TStringPool&) = delete;
  ~TStringPool();

  // The identity of text's entry; a new entry with this spelling when there is none.
  uint32_t Intern(std::string_view text);
  // True with the identity of text's entry; false, adding nothing, when there is none.
  bool Find(std::string_view text, uint32_t& id);
  // The text of an entry. Raises "Неправильный индекс списка" for an identity the pool has not
  // handed out since it was last emptied.
  const std::string& Text(uint32_t id) const;
  // The entry of the empty string, present in every state of the pool.
  uint32_t EmptyString() const { return EmptyId; }
  // Entries, the empty string's included.
  int32_t Count() const { return static_cast<int32_t>(Entries.GetCount()); }
  // Forgets every entry and makes the empty string's entry again. Only when no cell refers here.
  void Clear();

 private:
  class TPoolString;

  TFastSearchString Tree;
  TBaseList Entries{kPointerSize};  // identity -> its TPoolString node, owned by Tree
  uint32_t EmptyId = 0;
};

// The one string pool of the process and the identity of its empty string.
TStringPool& StringPool();
inline uint32_t EmptyString() { return StringPool().EmptyString(); }

}  // namespace morvanix
