#pragma once

// 32-bit hashes of the keys of hash tables (storage/hash_slots.h): every bit of the key reaches
// the high bits, which pick a key's first slot, and the low bits, which the slots keep beside it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvanix::platform {

inline uint32_t HashWord64(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdull;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ull;
  key ^= key >> 33;
  return static_cast<uint32_t>(key);
}

inline uint32_t HashWord32(uint32_t key) {
  key ^= key >> 16;
  key *= 0x85ebca6bu;
  key ^= key >> 13;
  key *= 0xc2b2ae35u;
  key ^= key >> 16;
  return key;
}

// FoldCaseWord through the case table, byte by byte.
uint64_t FoldCaseWordByTable(uint64_t word);

// The lower-case form of each of the eight bytes of word by the 1251 case table
// (platform/case_1251.h), and every other byte as it is.
inline uint64_t FoldCaseWord(uint64_t word) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
  // Bytes 0x80-0xBF (bit 7 without bit 6) hold the code page's other capitals and small letters
  // in no pattern: a word with one of them goes through the table.
  if ((word & ~(word << 1) & kHighBits) != 0) return FoldCaseWordByTable(word);
  // Elsewhere the capitals are A-Z (bit 7 clear, 0x41-0x5A) and 0xC0-0xDF, the bytes above 0xBF
  // without bit 5: each gets bit 5. Sums of the low seven bits never carry into the next byte.
  const uint64_t low = word & kLowBits;
  const uint64_t fromA = low + 0x3F3F3F3F3F3F3F3Full;  // bit 7 set from 0x41 up
  const uint64_t pastZ = low + 0x2525252525252525ull;  // bit 7 set from 0x5B up
  const uint64_t latin = fromA & ~pastZ & ~word & kHighBits;
  return word | ((latin | (word & kHighBits)) >> 2);
}

// A 32-bit hash taken eight bytes at a time (as a little-endian word), so that a converter can
// hash the bytes it makes as it makes them. Add every whole word in order, then Finish with the
// last size % 8 bytes in the low bytes of a word (zero above). With kFoldCase, texts that the 1251
// case table makes equal hash alike, and every other difference counts.
template <bool kFoldCase>
class TWordHash {
 public:
  explicit TWordHash(size_t size) : State(kMultiplier ^ size) {}
  void AddWord(uint64_t word) {
    State = (State ^ Fold(word)) * kMultiplier;
    State ^= State >> 32;
  }
  uint32_t Finish(uint64_t tail) const { return HashWord64(State ^ Fold(tail)); }

 private:
  static constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
  static uint64_t Fold(uint64_t word) {
    if constexpr (kFoldCase) {
      return FoldCaseWord(word);
    } else {
      return word;
    }
  }

  uint64_t State;
};

// The hash of a 1251 text without regard to letter case.
using TFoldedTextHash = TWordHash<true>;

// TFoldedTextHash of a whole text.
uint32_t HashFoldedText(std::string_view text);

// The hash of bytes exactly as they are.
uint32_t HashBytes(const void* bytes, size_t size);

}  // namespace morvanix::platform
