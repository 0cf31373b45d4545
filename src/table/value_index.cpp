#include "table/value_index.h"

#include <cstring>

#include "platform/key_hash.h"

namespace morvanix {

namespace {

// Capacity for count elements, growing by a quarter so that appending row by row stays linear.
void MakeRoom(TBaseList& list, uint32_t count) {
  if (count <= static_cast<uint32_t>(list.GetCapacity())) return;
  const int64_t grown = static_cast<int64_t>(list.GetCapacity()) * 5 / 4 + 16;
  list.SetCapacity(static_cast<int32_t>(grown > count ? grown : count));  // raises when too big
}

}  // namespace

uint32_t TValueIndex::KeyHash(const TBaseList& column, const void* key) const {
  if (column.GetElementSize() == 8) {
    uint64_t bits;
    std::memcpy(&bits, key, sizeof bits);
    return platform::HashWord64(bits);
  }
  uint32_t bits;
  std::memcpy(&bits, key, sizeof bits);
  return platform::HashWord32(bits);
}

uint32_t TValueIndex::FindSlot(const TBaseList& column, const void* key, uint32_t hash) const {
  const size_t size = static_cast<size_t>(column.GetElementSize());
  const uint8_t* cells = column.Data();
  return Values.Find(hash, [&](uint32_t row) {
    return std::memcmp(cells + static_cast<size_t>(row) * size, key, size) == 0;
  });
}

void TValueIndex::Reserve(const TBaseList& column, uint32_t rows) {
  const uint64_t wanted = static_cast<uint64_t>(RowCount()) + rows;
  if (wanted > THashSlots::kMaxSlotValue + 1ull) RaiseListOutOfMemory();
  MakeRoom(Older, static_cast<uint32_t>(wanted));
  MakeRoom(Newer, static_cast<uint32_t>(wanted));
  Values.Reserve([&](uint32_t row) { return RowHash(column, row); },
                 [this](uint32_t row, uint32_t slot) { SlotMoved(row, slot); });
}

void TValueIndex::Append(const TBaseList& column) {
  Reserve(column, 1);
  const uint32_t row = RowCount();
  Older.AddSlot();  // room made: cannot fail
  Newer.AddSlot();
  LinkNewest(column, row);
}

void TValueIndex::AppendAll(const TBaseList& column) {
  if (column.GetCount() <= RowCount()) return;
  const uint32_t rows = column.GetCount() - RowCount();
  Reserve(column, rows);
  auto hashOf = [&](uint32_t row) { return RowHash(column, row); };
  auto moved = [this](uint32_t row, uint32_t slot) { SlotMoved(row, slot); };
  const bool presized = rows > 1 && Values.ReserveMany(rows, hashOf, moved);
  while (RowCount() < column.GetCount()) Append(column);
  if (presized) Values.Shrink(hashOf, moved);
}

void TValueIndex::Relink(const TBaseList& column, uint32_t row) {
  // Unlinked first: row's cell no longer holds its old value, so no rehash may ask it for a hash
  // while it is still some value's newest row.
  Unlink(column, row);
  Reserve(column, 0);
  LinkNewest(column, row);
}

void TValueIndex::Unlink(const TBaseList& column, uint32_t row) {
  int32_t* older = RowsOlder();
  uint32_t* newer = RowsNewer();
  const int32_t before = older[row];
  const uint32_t after = newer[row];
  if ((after & kNewestMark) == 0) {
    older[after] = before;
    if (before != kNoRow) newer[before] = after;
    return;
  }
  const uint32_t slot = after & ~kNewestMark;
  if (before != kNoRow) {
    Values.Replace(slot, static_cast<uint32_t>(before));
    newer[before] = after;
    return;
  }
  // The value's last row: the value leaves the table. The other values' newest rows keep their
  // cells, which give their hashes for closing the gap.
  Values.Erase(slot, [&](uint32_t other) { return RowHash(column, other); },
               [this](uint32_t other, uint32_t at) { SlotMoved(other, at); });
}

void TValueIndex::LinkNewest(const TBaseList& column, uint32_t row) {
  const void* key = column.Data() + static_cast<size_t>(row) * column.GetElementSize();
  const uint32_t hash = KeyHash(column, key);
  const uint32_t slot = FindSlot(column, key, hash);
  int32_t* older = RowsOlder();
  uint32_t* newer = RowsNewer();
  if (Values.IsEmpty(slot)) {
    Values.Fill(slot, hash, row);
    older[row] = kNoRow;
  } else {
    const uint32_t previous = Values.ValueAt(slot);
    older[row] = static_cast<int32_t>(previous);
    newer[previous] = row;
    Values.Replace(slot, row);
  }
  newer[row] = kNewestMark | slot;
}

int32_t TValueIndex::Newest(const TBaseList& column, const void* probe) const {
  if (Values.Count() == 0) return kNoRow;
  const uint32_t slot = FindSlot(column, probe, KeyHash(column, probe));
  return Values.IsEmpty(slot) ? kNoRow : static_cast<int32_t>(Values.ValueAt(slot));
}

uint64_t TValueIndex::MemoryBytes() const {
  return static_cast<uint64_t>(Older.GetCapacity() + Newer.GetCapacity()) * 4 +
         Values.MemoryBytes();
}

}  // namespace morvanix
