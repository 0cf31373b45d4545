#include "platform/key_hash.h"

#include "platform/case_1251.h"
#include "platform/little_endian.h"

namespace morvanix::platform {

namespace {

// The THash of the size bytes at at, read a word at a time; the last bytes as one word
// overlapping the words before, when there are eight bytes at all.
template <class THash>
uint32_t HashWords(const uint8_t* at, size_t size) {
  THash hash(size);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) hash.AddWord(LoadUInt64LE(at + i));
  const size_t rest = size - i;
  uint64_t tail = 0;
  if (rest != 0 && size >= 8) {
    tail = LoadUInt64LE(at + size - 8) >> (8 * (8 - rest));
  } else {
    for (size_t k = 0; k < rest; ++k) tail |= static_cast<uint64_t>(at[k]) << (8 * k);
  }
  return hash.Finish(tail);
}

}  // namespace

uint64_t FoldCaseWordByTable(uint64_t word) {
  const uint8_t* lower = LowerTable();
  uint64_t folded = 0;
  for (int k = 0; k < 64; k += 8) folded |= static_cast<uint64_t>(lower[(word >> k) & 0xFF]) << k;
  return folded;
}

uint32_t HashFoldedText(std::string_view text) {
  return HashWords<TFoldedTextHash>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

uint32_t HashBytes(const void* bytes, size_t size) {
  return HashWords<TWordHash<false>>(static_cast<const uint8_t*>(bytes), size);
}

}  // namespace morvanix::platform
