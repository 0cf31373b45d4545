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
// texts themselves, so two different strings never share an entry. Each entry is a record in a
// large block: its length, the hash of its folded text (so that growing the slots reads no text),
// its characters and a NUL (a text too long to share a block has its own allocation, which the
// record points to). The hash slots hold each record's place beside the entry's identity, so that
// a look-up reads the slot and the record and nothing between, and knows the identity before the
// record arrives. When memory for a new entry cannot be had, "Недостаточно памяти для списка" is
// raised and the pool is as it was.
class TStringPool {
 public:
  TStringPool();
  TStringPool(const TStringPool&) = delete;
  TStringPool& operator=(const TStringPool&) = delete;
  ~TStringPool();

  // The identity of text's entry; a new entry with this spelling when there is none.
  uint32_t Intern(std::string_view text);
  // The same, given foldedHash, platform::HashFoldedText(text) (made while the text was).
  uint32_t Intern(std::string_view text, uint32_t foldedHash);
  // True with the identity of text's entry; false, adding nothing, when there is none.
  bool Find(std::string_view text, uint32_t& id) const;
  bool Find(std::string_view text, uint32_t foldedHash, uint32_t& id) const {
    return Find(text, foldedHash, id, [](uint32_t) {});
  }
  // The same, telling seen(id) the identity of each entry whose text is about to be compared with
  // text (the answer, when there is one, is the last told): the caller may start fetching what
  // the identity leads to while the record is read.
  template <class TSeen>
  bool Find(std::string_view text, uint32_t foldedHash, uint32_t& id, TSeen seen) const {
    if (Slots.Count() == 0) return false;
    const uint32_t slot = FindSlot(text, foldedHash, seen);
    if (Slots.IsEmpty(slot)) return false;
    id = Slots.WordAt(slot);
    return true;
  }
  // The text of an entry, followed by a NUL in memory (so .data() is a C string), valid until the
  // pool is emptied. Raises "Неправильный индекс списка" for an identity the pool has not handed
  // out since it was last emptied.
  std::string_view Text(uint32_t id) const;
  // The entry of the empty string, present in every state of the pool.
  uint32_t EmptyString() const { return EmptyId; }
  // Entries, the empty string's included.
  int32_t Count() const { return static_cast<int32_t>(Places.GetCount()); }
  // Bytes the pool holds: blocks, long texts, places and hash slots.
  uint64_t MemoryBytes() const;
  // The hash slots that finding every entry tries, summed: work that tests count to see that no
  // set of texts crowds the slots.
  uint64_t LookUpProbes() const;
  // Forgets every entry and makes the empty string's entry again. Only when no cell refers here.
  void Clear();

 private:
  // Where a record lies: its block (high bits) and its place in the block in 4-byte units.
  static constexpr uint32_t kUnitShift = 2;
  static constexpr uint32_t kBlockSize = 64 * 1024;
  static constexpr uint32_t kPlaceBits = 14;  // kBlockSize >> kUnitShift places
  // Texts longer than this live outside the blocks.
  static constexpr uint32_t kLongText = kBlockSize / 4;

  const char* Record(uint32_t place) const {
    return Blocks[place >> kPlaceBits].get() + ((place & ((1u << kPlaceBits) - 1)) << kUnitShift);
  }
  static std::string_view RecordText(const char* record);
  // The hash of the folded text of the record at place.
  uint32_t PlaceHash(uint32_t place) const;
  // Equal after case folding.
  static bool SameFolded(std::string_view a, std::string_view b);
  template <class TSeen>
  uint32_t FindSlot(std::string_view text, uint32_t hash, TSeen seen) const {
    return Slots.Find(hash, [&](uint32_t place, uint32_t id) {
      seen(id);
      return SameFolded(RecordText(Record(place)), text);
    });
  }
  // A record for text with its folded hash, written in the last block (or a new one), and its
  // place; the next identity's.
  uint32_t AddRecord(std::string_view text, uint32_t hash);

  TBaseList Places{4};   // identity -> the place of its record
  TWordHashSlots Slots;  // record places and identities by the hash of their folded text
  std::vector<std::unique_ptr<char[]>> Blocks;           // each kBlockSize bytes
  std::vector<std::unique_ptr<char[]>> LongTexts;        // texts above kLongText, with a NUL
  uint32_t Used = kBlockSize;  // bytes used in the last block (none yet: full)
  uint64_t LongBytes = 0;
  uint32_t EmptyId = 0;
};

// The one string pool of the process and the identity of its empty string. Lives for the whole
// process; emptied when the last table goes. Inline, since every string cell written asks for it.
inline TStringPool& StringPool() {
  static TStringPool pool;
  return pool;
}
inline uint32_t EmptyString() { return StringPool().EmptyString(); }

}  // namespace morvanix
