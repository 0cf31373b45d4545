#include "storage/key_hash.h"

#include <cstring>

#include "platform/case_1251.h"

namespace morvanix {

uint32_t HashFoldedText(std::string_view text) {
  const uint8_t* lower = platform::LowerTable();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
  size_t at = 0;
  // Eight folded bytes at a time, mixed in by one multiplication each.
  for (; at + 8 <= size; at += 8) {
    uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word |= static_cast<uint64_t>(lower[bytes[at + k]]) << (8 * k);
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    hash ^= hash >> 32;
  }
  uint64_t word = 0;
  for (int k = 0; at < size; ++at, ++k) word |= static_cast<uint64_t>(lower[bytes[at]]) << (8 * k);
  return HashWord64(hash ^ word);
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
