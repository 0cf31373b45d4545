#pragma once

#include <cstdint>

#include "storage/base_list.h"
#include "storage/hash_slots.h"
#include "storage/keyed_slots.h"

namespace morvanix {

// The value index of one column: the storage rows of each distinct cell value in a chain, newest
// linked first. Two flat arrays give each row the previous (older) and next (newer) row of its
// value; a hash table keyed by the raw cell bytes holds, per value, its newest row. For 4-byte
// cells (strings, integers, dates, objects) each slot keeps the cell's bytes beside the row, so
// that a look-up, growth and erasure read the slots and no cell: 8 bytes per row and 10.7 to 16
// per distinct value. For 8-byte cells the key is read from the newest row's cell: 8 bytes per row
// and 5.3 to 8 per distinct value.
//
// Every indexed row is linked, and its cell holds the value of its chain, except while the caller
// re-links the one row whose cell it has just written. Rows are those of the column given to each
// call, always the same column. Growth that cannot be had raises "Недостаточно памяти для списка"
// before anything changes; Reserve makes the room that the next Append or Relink needs, so that a
// caller can fail before it writes a cell.
class TValueIndex {
 public:
  static constexpr int32_t kNoRow = -1;

  TValueIndex() = default;
  TValueIndex(const TValueIndex&) = delete;
  TValueIndex& operator=(const TValueIndex&) = delete;

  // Rows 0 .. RowCount - 1 are indexed.
  uint32_t RowCount() const { return Older.GetCount(); }
  // Room for rows more rows and one more value.
  void Reserve(const TBaseList& column, uint32_t rows);
  // Indexes row RowCount (its cell holds its value) as the newest of its value.
  void Append(const TBaseList& column);
  // Appends every row of column not indexed yet. Raises as Reserve, with the rows indexed so far
  // kept.
  void AppendAll(const TBaseList& column);
  // Moves indexed row, whose cell now holds another value or the same, to the newest end of its
  // value's chain. Cannot fail when Reserve(column, 0) ran before the cell was written; otherwise
  // growth that cannot be had raises with row unlinked, and the index must be dropped.
  void Relink(const TBaseList& column, uint32_t row);

  // The newest row whose cell has the bytes of probe (the column's element size), or kNoRow.
  int32_t Newest(const TBaseList& column, const void* probe) const;
  // Asks the processor to fetch where Newest(column, &cell) looks first, for a 4-byte cell.
  void PrefetchNewest(uint32_t cell) const { KeyedValues.Prefetch(cell); }
  // The row linked before row with the same value, or kNoRow.
  int32_t OlderRow(uint32_t row) const { return RowsOlder()[row]; }

  uint64_t MemoryBytes() const;

 private:
  // Next of a value's newest row: this bit and the slot of the value in its slots.
  static constexpr uint32_t kNewestMark = 0x80000000u;

  // visit(values) with the values of column's cells as the index keeps them: a view of KeyedValues
  // for 4-byte cells, of CellValues for 8-byte ones (value_index.cpp), const when index is.
  template <class TIndex, class TVisit>
  static auto VisitValues(TIndex& index, const TBaseList& column, TVisit visit);
  // Room in the row links for rows more rows.
  void ReserveLinks(uint32_t rows);
  // Indexes row RowCount as Append does, telling the slots' moves to moved.
  template <class TValues, class TMoved>
  void AppendRow(TValues& values, const TBaseList& column, TMoved moved);
  // The same once the row links have room for the row (AppendAll makes it for all at once).
  template <class TValues, class TMoved>
  void AppendRowInReservedLinks(TValues& values, const TBaseList& column, TMoved moved);
  // Tells every value's newest row the slot of its value, after moves that were not told.
  template <class TValues>
  void MarkNewestSlots(const TValues& values);
  template <class TValues>
  void Unlink(TValues& values, uint32_t row);
  template <class TValues>
  void LinkNewest(TValues& values, const TBaseList& column, uint32_t row);
  // The moved callback of the slots: row, the newest of its value, now sits in slot.
  void SlotMoved(uint32_t row, uint32_t slot) { RowsNewer()[row] = kNewestMark | slot; }
  auto MovedCallback() {
    return [this](uint32_t row, uint32_t slot) { SlotMoved(row, slot); };
  }

  int32_t* RowsOlder() const { return reinterpret_cast<int32_t*>(const_cast<uint8_t*>(Older.Data())); }
  uint32_t* RowsNewer() const {
    return reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(Newer.Data()));
  }

  TBaseList Older{4};       // row -> the row linked before it with the same value, or kNoRow
  TBaseList Newer{4};       // row -> the row linked after it, or kNewestMark | its value's slot
  TKeyedSlots KeyedValues;  // 4-byte cells: per value, its cell and its newest row
  THashSlots CellValues;    // 8-byte cells: per value, its newest row
};

}  // namespace morvanix
