#include "table/value_index.h"

#include <cstring>
#include <type_traits>

#include "platform/key_hash.h"

namespace morvanix {

namespace {

// Capacity for count elements, growing by a quarter so that appending row by row stays linear.
void MakeRoom(TBaseList& list, uint32_t count) {
  if (count <= static_cast<uint32_t>(list.GetCapacity())) return;
  const int64_t grown = static_cast<int64_t>(list.GetCapacity()) * 5 / 4 + 16;
  list.SetCapacity(static_cast<int32_t>(grown > count ? grown : count));  // raises when too big
}

// The two ways the index keeps its values, behind the same calls: Find(key) answers the slot of
// the value whose cell bytes are at key (or the empty slot where it belongs), Fill puts a value
// there with its newest row, and growth and erasure take the slots' moved callback. TSlots may be
// const for look-ups.
template <class TSlots>
class TValueSlots {
 public:
  explicit TValueSlots(TSlots& slots) : Slots(slots) {}
  uint32_t Count() const { return Slots.Count(); }
  bool IsEmpty(uint32_t slot) const { return Slots.IsEmpty(slot); }
  uint32_t ValueAt(uint32_t slot) const { return Slots.ValueAt(slot); }
  void Replace(uint32_t slot, uint32_t row) { Slots.Replace(slot, row); }

 protected:
  TSlots& Slots;
};

// 4-byte cells: each slot holds the cell beside its value's newest row, so no cell is read.
template <class TSlots>
class TSlotKeyedValues : public TValueSlots<TSlots> {
 public:
  static constexpr bool kKeysInSlots = true;
  explicit TSlotKeyedValues(TSlots& slots) : TValueSlots<TSlots>(slots) {}
  uint32_t Find(const void* key) const { return this->Slots.Find(Word(key)); }
  void Fill(uint32_t slot, const void* key, uint32_t row) { this->Slots.Fill(slot, Word(key), row); }
  template <class TMoved>
  void Reserve(TMoved moved) {
    this->Slots.Reserve(moved);
  }
  template <class TMoved>
  bool ReserveMany(uint64_t more, TMoved moved) {
    return this->Slots.ReserveMany(more, moved);
  }
  template <class TMoved>
  void Shrink(TMoved moved) {
    this->Slots.Shrink(moved);
  }
  template <class TMoved>
  void Erase(uint32_t slot, TMoved moved) {
    this->Slots.Erase(slot, moved);
  }
  template <class TVisit>
  void ForEach(TVisit visit) const {
    this->Slots.ForEach(visit);
  }

 private:
  static uint32_t Word(const void* key) {
    uint32_t word;
    std::memcpy(&word, key, sizeof word);
    return word;
  }
};
template <class TSlots>
TSlotKeyedValues(TSlots&) -> TSlotKeyedValues<TSlots>;

// Wider cells: each slot holds its value's newest row, and that row's cell gives the key.
template <class TSlots>
class TCellKeyedValues : public TValueSlots<TSlots> {
 public:
  static constexpr bool kKeysInSlots = false;
  TCellKeyedValues(TSlots& slots, const TBaseList& column)
      : TValueSlots<TSlots>(slots), Cells(column.Data()),
        Size(static_cast<size_t>(column.GetElementSize())) {}
  uint32_t Find(const void* key) const {
    return this->Slots.Find(KeyHash(key), [&](uint32_t row) { return SameBytes(Cell(row), key); });
  }
  void Fill(uint32_t slot, const void* key, uint32_t row) {
    this->Slots.Fill(slot, KeyHash(key), row);
  }
  template <class TMoved>
  void Reserve(TMoved moved) {
    this->Slots.Reserve(RowHash(), moved);
  }
  template <class TMoved>
  bool ReserveMany(uint64_t more, TMoved moved) {
    return this->Slots.ReserveMany(more, RowHash(), moved);
  }
  template <class TMoved>
  void Shrink(TMoved moved) {
    this->Slots.Shrink(RowHash(), moved);
  }
  template <class TMoved>
  void Erase(uint32_t slot, TMoved moved) {
    this->Slots.Erase(slot, RowHash(), moved);
  }

 private:
  const uint8_t* Cell(uint32_t row) const { return Cells + static_cast<size_t>(row) * Size; }
  // The cell's bytes equal the key's: the usual 8 compared as a word, not through memcmp, which on
  // Windows is a call into the C library's module for every row an index build links.
  bool SameBytes(const uint8_t* cell, const void* key) const {
    if (Size == 8) {
      uint64_t a;
      uint64_t b;
      std::memcpy(&a, cell, sizeof a);
      std::memcpy(&b, key, sizeof b);
      return a == b;
    }
    return std::memcmp(cell, key, Size) == 0;
  }
  uint32_t KeyHash(const void* key) const {
    if (Size == 8) {
      uint64_t bits;
      std::memcpy(&bits, key, sizeof bits);
      return platform::HashWord64(bits);
    }
    uint32_t bits;
    std::memcpy(&bits, key, sizeof bits);
    return platform::HashWord32(bits);
  }
  // The hash of a value from its newest row's cell.
  auto RowHash() const {
    return [this](uint32_t row) { return KeyHash(Cell(row)); };
  }

  const uint8_t* Cells;  // the column's block, as it is while this view lives
  size_t Size;
};

}  // namespace

template <class TIndex, class TVisit>
auto TValueIndex::VisitValues(TIndex& index, const TBaseList& column, TVisit visit) {
  if (column.GetElementSize() == 4) {
    TSlotKeyedValues values(index.KeyedValues);
    return visit(values);
  }
  TCellKeyedValues values(index.CellValues, column);
  return visit(values);
}

void TValueIndex::Reserve(const TBaseList& column, uint32_t rows) {
  ReserveLinks(rows);
  VisitValues(*this, column, [this](auto& values) { values.Reserve(MovedCallback()); });
}

void TValueIndex::ReserveLinks(uint32_t rows) {
  const uint64_t wanted = static_cast<uint64_t>(RowCount()) + rows;
  if (wanted > THashSlots::kMaxSlotValue + 1ull) RaiseListOutOfMemory();
  MakeRoom(Older, static_cast<uint32_t>(wanted));
  MakeRoom(Newer, static_cast<uint32_t>(wanted));
}

void TValueIndex::Append(const TBaseList& column) {
  VisitValues(*this, column, [&](auto& values) { AppendRow(values, column, MovedCallback()); });
}

template <class TValues, class TMoved>
void TValueIndex::AppendRow(TValues& values, const TBaseList& column, TMoved moved) {
  ReserveLinks(1);
  AppendRowInReservedLinks(values, column, moved);
}

template <class TValues, class TMoved>
void TValueIndex::AppendRowInReservedLinks(TValues& values, const TBaseList& column,
                                           TMoved moved) {
  values.Reserve(moved);
  const uint32_t row = RowCount();
  Older.AddSlot();  // room made: cannot fail
  Newer.AddSlot();
  LinkNewest(values, column, row);
}

void TValueIndex::AppendAll(const TBaseList& column) {
  if (column.GetCount() <= RowCount()) return;
  const uint32_t rows = column.GetCount() - RowCount();
  ReserveLinks(rows);
  VisitValues(*this, column, [&](auto& values) {
    using TValues = std::remove_reference_t<decltype(values)>;
    if constexpr (TValues::kKeysInSlots) {
      // Slots that hold their keys grow reading themselves alone, almost in order, into slots that
      // fit the values that came. The newest rows learn their slots once at the end instead of at
      // every growth, which would be a memory miss per value each time.
      try {
        while (RowCount() < column.GetCount())
          AppendRowInReservedLinks(values, column, [](uint32_t, uint32_t) {});
      } catch (...) {
        MarkNewestSlots(values);
        throw;
      }
      MarkNewestSlots(values);
    } else {
      // Slots that read their keys from the cells miss memory at every key a growth reads: they
      // are sized for every row at once and trimmed afterwards when fewer values came.
      const bool presized = rows > 1 && values.ReserveMany(rows, MovedCallback());
      while (RowCount() < column.GetCount())
        AppendRowInReservedLinks(values, column, MovedCallback());
      if (presized) values.Shrink(MovedCallback());
    }
  });
}

template <class TValues>
void TValueIndex::MarkNewestSlots(const TValues& values) {
  values.ForEach([this](uint32_t row, uint32_t slot) { SlotMoved(row, slot); });
}

void TValueIndex::Relink(const TBaseList& column, uint32_t row) {
  VisitValues(*this, column, [&](auto& values) {
    // Unlinked first: row's cell no longer holds its old value, so no rehash may ask it for a
    // hash while it is still some value's newest row.
    Unlink(values, row);
    Reserve(column, 0);
    LinkNewest(values, column, row);
  });
}

template <class TValues>
void TValueIndex::Unlink(TValues& values, uint32_t row) {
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
    values.Replace(slot, static_cast<uint32_t>(before));
    newer[before] = after;
    return;
  }
  // The value's last row: the value leaves the table, and the values after it on its probe path
  // close the gap.
  values.Erase(slot, MovedCallback());
}

template <class TValues>
void TValueIndex::LinkNewest(TValues& values, const TBaseList& column, uint32_t row) {
  const void* key = column.Data() + static_cast<size_t>(row) * column.GetElementSize();
  const uint32_t slot = values.Find(key);
  int32_t* older = RowsOlder();
  uint32_t* newer = RowsNewer();
  if (values.IsEmpty(slot)) {
    values.Fill(slot, key, row);
    older[row] = kNoRow;
  } else {
    const uint32_t previous = values.ValueAt(slot);
    older[row] = static_cast<int32_t>(previous);
    newer[previous] = row;
    values.Replace(slot, row);
  }
  newer[row] = kNewestMark | slot;
}

int32_t TValueIndex::Newest(const TBaseList& column, const void* probe) const {
  return VisitValues(*this, column, [probe](const auto& values) {
    if (values.Count() == 0) return kNoRow;
    const uint32_t slot = values.Find(probe);
    return values.IsEmpty(slot) ? kNoRow : static_cast<int32_t>(values.ValueAt(slot));
  });
}

uint64_t TValueIndex::MemoryBytes() const {
  return static_cast<uint64_t>(Older.GetCapacity() + Newer.GetCapacity()) * 4 +
         KeyedValues.MemoryBytes() + CellValues.MemoryBytes();
}

}  // namespace morvanix
