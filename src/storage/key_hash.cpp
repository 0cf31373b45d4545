#include "storage/key_hash.h"

#include <cstring>


namespace morvanix {

namespace {

constexpr uint64_t kEveryByte(uint8_t byte) { return 0x0101010101010101ull * byte; }

// Eight bytes folded at once, coarsely but so that any two bytes the case table pairs become
// equal: a byte with bit 6 set (the Latin letters and А-я) gets bit 5, the small form; every byte
// in 0x80-0xBF, where the code page's other capitals and small letters lie in no pattern, becomes
// 0x80. Texts that differ only there hash alike; the exact comparison tells them apart.
uint64_t FoldWord(uint64_t word) {
  const uint64_t high = word & kEveryByte(0x80);
  const uint64_t bit6 = (word << 1) & kEveryByte(0x80);
  const uint64_t middle = high & ~bit6;  // bytes 0x80-0xBF, flagged in their bit 7
  word &= ~((middle >> 7) * 0x7F);
  return word | (bit6 >> 2);
}

}  // namespace

uint32_t HashFoldedText(std::string_view text) {
  const auto* at = reinterpret_cast<const uint8_t*>(text.data());
  size_t size = text.size();
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
  for (; size >= 8; at += 8, size -= 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    hash = (hash ^ FoldWord(word)) * 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 32;
  }
  uint64_t word = 0;
  for (size_t k = 0; k < size; ++k) word |= static_cast<uint64_t>(at[k]) << (8 * k);
  return HashWord64(hash ^ FoldWord(word));
}

uint32_t HashBytes(const void* bytes, size_t size) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
  for (; size >= 8; at += 8, size -= 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 32;
  }
  uint64_t word = 0;
  for (size_t k = 0; k < size; ++k) word |= static_cast<uint64_t>(at[k]) << (8 * k);
  return HashWord64(hash ^ word);
}

}  // namespace morvanix
