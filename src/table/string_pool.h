#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "storage/base_list.h"
#include "storage/hash_slots.h"

namespace morvanix {

// Strings of the string cells, each kept once without regard to letter case: strings that differ
// only in case share one entry, which keeps the spelling that first created it. A cell holds the
// entry's 32-bit identity (0, 1, 2, ... in order of creation), so equal strings compare as equal
// 4-byte cells in both builds.
//
// The entries are a hash table over the case-folded text; a hit is confirmed by comparing the
// texts themselves, so two different strings never share an entry. Texts are kept in large
// blocks, each with its length before it and a NUL after it. When memory for a new entry cannot be
// had, "Недостаточно памяти для списка" is raised and the pool is as it was.
class TStringPool {
 public:
  TStringPool();
  TStringPool(const TStringPool&) = delete;
  TStringPool& operator=(const TStringPool&) = delete;
  ~TStringPool();

  // The identity of text's entry; a new entry with this spelling when there is none.
  uint32_t Intern(std::string_view text);
  // True with the identity of text's entry; false, adding nothing, when there is none.
  bool Find(std::string_view text, uint32_t& id) const;
  // The text of an entry, followed by a NUL in memory (so .data() is a C string), valid until the
  // pool is emptied. Raises "Неправильный индекс списка" for an identity the pool has not handed
  // out since it was last emptied.
  std::string_view Text(uint32_t id) const;
  // The entry of the empty string, present in every state of the pool.
  uint32_t EmptyString() const { return EmptyId; }
  // Entries, the empty string's included.
  int32_t Count() const { return static_cast<int32_t>(Entries.GetCount()); }
  // Bytes the pool holds: text blocks, entries and hash slots.
  uint64_t MemoryBytes() const;
  // Forgets every entry and makes the empty string's entry again. Only when no cell refers here.
  void Clear();

 private:
  // The text of an entry: its length, then its characters and a NUL, in a block.
  const char* Stored(uint32_t id) const { return static_cast<const char*>(Entries.GetObject(id)); }
  static std::string_view TextAt(const char* stored);
  uint32_t FindSlot(std::string_view text, uint32_t hash) const;
  // Room for a stored text of size bytes in the last block (a new block when it is full).
  char* Reserve(size_t size);

  TBaseList Entries{kPointerSize};  // identity -> its stored text in a block
  THashSlots Slots;                 // identities by the hash of their folded text
  std::vector<std::unique_ptr<char[]>> Blocks;
  char* Free = nullptr;  // the unused end of the last block
  size_t FreeLeft = 0;   // its bytes
  uint64_t BlockBytes = 0;
  uint32_t EmptyId = 0;
};

// The one string pool of the process and the identity of its empty string.
TStringPool& StringPool();
inline uint32_t EmptyString() { return StringPool().EmptyString(); }

}  // namespace morvanix
