#include "platform/key_hash.h"

#include <cstring>

#include "platform/little_endian.h"

namespace morvanix::platform {

uint32_t HashFoldedText(std::string_view text) {
  const auto* at = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  TFoldedTextHash hash(size);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) hash.AddWord(LoadUInt64LE(at + i));
  const size_t rest = size - i;
  uint64_t tail = 0;
  if (rest != 0 && size >= 8) {
    // The last eight bytes again, overlapping the words before; the hash takes their new bytes.
    tail = LoadUInt64LE(at + size - 8) >> (8 * (8 - rest));
  } else {
    for (size_t k = 0; k < rest; ++k) tail |= static_cast<uint64_t>(at[k]) << (8 * k);
  }
  return hash.Finish(tail);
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

}  // namespace morvanix::platform
