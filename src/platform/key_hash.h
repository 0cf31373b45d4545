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

// A 32-bit hash taken eight bytes at a time (as a little-endian word), so that a converter can
// hash the bytes it makes as it makes them. Add every whole word in order, then Finish with the
// last size % 8 bytes in the low bytes of a word (zero above). With kFoldCase, texts that the 1251
// case table makes equal hash alike.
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
  static constexpr uint64_t kEveryByte(uint8_t byte) { return 0x0101010101010101ull * byte; }
  // Eight bytes folded at once, coarsely but so that any two bytes the case table pairs become
  // equal: a byte with bit 6 set (the Latin letters and А-я) gets bit 5, the small form; every byte
  // in 0x80-0xBF, where the code page's other capitals and small letters lie in no pattern,
  // becomes 0xBF. Texts that differ only there hash alike; the exact comparison tells them apart.
  static uint64_t Fold(uint64_t word) {
    if constexpr (kFoldCase) {
      const uint64_t bit6 = (word << 1) & kEveryByte(0x80);
      const uint64_t middle = word & kEveryByte(0x80) & ~bit6;  // bytes 0x80-0xBF, in bit 7
      // 0x3F into each of those bytes (0x40 less 0x01, no borrow between bytes): they become 0xBF.
      return word | (bit6 >> 2) | ((middle >> 1) - (middle >> 7));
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
