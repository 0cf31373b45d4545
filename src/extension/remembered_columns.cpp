#include "extension/remembered_columns.h"

#include <algorithm>
#include <new>

#include "storage/base_list.h"

namespace morvanix {

bool TRememberedColumns::Find(uint32_t tableId, const OLECHAR* text, size_t length,
                              int32_t* positions, uint32_t& count) const {
  if (!RememberedWhen.Holds(tableId)) return false;
  if (Text.size() != length || !std::equal(Text.begin(), Text.end(), text)) return false;
  std::copy(Positions, Positions + Count, positions);
  count = Count;
  return true;
}

void TRememberedColumns::Remember(uint32_t tableId, const OLECHAR* text, size_t length,
                                  const TBaseList& positions) {
  RememberedWhen.Forget();
  if (positions.GetCount() > kMaxPositions) return;
  try {
    Text.assign(text, length);
  } catch (const std::bad_alloc&) {
    return;  // nothing remembered: the next call resolves the text again
  }
  Count = positions.GetCount();
  for (uint32_t i = 0; i < Count; ++i) Positions[i] = positions.GetInt(i);
  RememberedWhen.Take(tableId);
}

}  // namespace morvanix
