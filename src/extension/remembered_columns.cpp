#include "extension/remembered_columns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "storage/base_list.h"

namespace morvanix {

namespace {

// Whether the length units at a and b are the same, compared eight bytes at a time by fixed-size
// copies the compiler inlines: the names compared are short, and a library memcmp call (a byte
// loop in some C libraries) costs more than the comparison.
bool SameUnits(const OLECHAR* a, const OLECHAR* b, size_t length) {
  constexpr size_t kUnitsPerWord = sizeof(uint64_t) / sizeof(OLECHAR);
  size_t i = 0;
  for (; i + kUnitsPerWord <= length; i += kUnitsPerWord) {
    uint64_t x, y;
    std::memcpy(&x, a + i, sizeof(x));
    std::memcpy(&y, b + i, sizeof(y));
    if (x != y) return false;
  }
  for (; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

bool TRememberedColumns::Find(uint32_t tableId, const OLECHAR* text, size_t length,
                              int32_t* positions, uint32_t& count) const {
  if (!RememberedWhen.Holds(tableId)) return false;
  if (Text.size() != length || !SameUnits(Text.data(), text, length)) return false;
  for (uint32_t i = 0; i < Count; ++i) positions[i] = Positions[i];
  count = Count;
  return true;
}

void TRememberedColumns::Remember(uint32_t tableId, const OLECHAR* text, size_t length,
                                  const TBaseList& positions) {
  int32_t kept[kMaxPositions];
  const uint32_t count = positions.GetCount();
  for (uint32_t i = 0; i < std::min(count, kMaxPositions); ++i) kept[i] = positions.GetInt(i);
  Remember(tableId, text, length, kept, count);
}

void TRememberedColumns::Remember(uint32_t tableId, const OLECHAR* text, size_t length,
                                  const int32_t* positions, uint32_t count) {
  RememberedWhen.Forget();
  if (count > kMaxPositions) return;
  try {
    Text.assign(text, length);
  } catch (const std::bad_alloc&) {
    return;  // nothing remembered: the next call resolves the text again
  }
  Count = count;
  std::copy(positions, positions + count, Positions);
  RememberedWhen.Take(tableId);
}

}  // namespace morvanix
