#include "table/totals_groups.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/fixed_key_table.h"
#include "storage/keyed_slots.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

[[noreturn]] void RaiseBadRow() { throw EError("Неправильный индекс списка"_1251); }

// The rows every one of columns has a cell for.
uint32_t RowsOf(const std::vector<TColumn*>& columns) {
  uint32_t rows = columns.front()->GetCount();
  for (const TColumn* column : columns) rows = std::min(rows, column->GetCount());
  return rows;
}

// Groups keyed by one 4-byte cell, the key kept in its slot: a look-up reads the slots alone.
class TWordKeys {
 public:
  class TReader {
   public:
    explicit TReader(const std::vector<TColumn*>& columns) : Cells(columns.front()->Data()) {}
    uint32_t operator()(int32_t row) const {
      uint32_t word;
      std::memcpy(&word, Cells + static_cast<size_t>(row) * sizeof word, sizeof word);
      return word;
    }

   private:
    const uint8_t* Cells;
  };

  int32_t Find(uint32_t key) const {
    if (Slots.Count() == 0) return -1;
    const uint32_t slot = Slots.Find(key);
    return Slots.IsEmpty(slot) ? -1 : static_cast<int32_t>(Slots.ValueAt(slot));
  }
  int32_t FindOrAdd(uint32_t key, bool& added) {
    added = false;
    if (Slots.Count() != 0) {
      const uint32_t slot = Slots.Find(key);
      if (!Slots.IsEmpty(slot)) return static_cast<int32_t>(Slots.ValueAt(slot));
    }
    Slots.Reserve([](uint32_t, uint32_t) {});
    const uint32_t ordinal = Slots.Count();
    Slots.Fill(Slots.Find(key), key, ordinal);
    added = true;
    return static_cast<int32_t>(ordinal);
  }

 private:
  TKeyedSlots Slots;  // key -> ordinal
};

// Groups keyed by one 4-byte cell whose values, read as signed numbers, lie in a range no wider
// than the column has cells (or a small range): each value's ordinal kept at its place in one flat
// array, so that a look-up is one read and nothing is hashed. Integer codes, dates, and the
// identities of strings and values, which are handed out densely, mostly are.
class TDenseKeys {
 public:
  using TReader = TWordKeys::TReader;

  // The keys of column's cells (and of the fixed set's column, when given), or none (Ordinals
  // empty) when their range is too wide.
  TDenseKeys(const TColumn& column, const TColumn* fixedColumn) {
    int32_t low = INT32_MAX;
    int32_t high = INT32_MIN;
    uint64_t cells = 0;
    for (const TColumn* keys : {&column, fixedColumn}) {
      if (keys == nullptr) continue;
      const uint8_t* at = keys->Data();
      for (uint32_t row = 0; row < keys->GetCount(); ++row) {
        int32_t key;
        std::memcpy(&key, at + static_cast<size_t>(row) * sizeof key, sizeof key);
        low = std::min(low, key);
        high = std::max(high, key);
      }
      cells += keys->GetCount();
    }
    if (cells == 0) return;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    if (span > cells + kSmallSpan) return;  // at most 4 bytes a cell beyond the small span
    Low = low;
    Ordinals.assign(static_cast<size_t>(span), -1);
  }

  bool Usable() const { return !Ordinals.empty(); }
  int32_t Find(uint32_t key) const { return Ordinals[Place(key)]; }
  int32_t FindOrAdd(uint32_t key, bool& added) {
    int32_t& ordinal = Ordinals[Place(key)];
    added = ordinal < 0;
    if (added) ordinal = Count++;
    return ordinal;
  }

 private:
  // A range this narrow is always worth the array, however few cells there are.
  static constexpr uint64_t kSmallSpan = 65536;

  size_t Place(uint32_t key) const {
    return static_cast<size_t>(static_cast<int64_t>(static_cast<int32_t>(key)) - Low);
  }

  int64_t Low = 0;
  std::vector<int32_t> Ordinals;  // key - Low -> ordinal, -1 for a key not seen
  int32_t Count = 0;
};

// Groups keyed by the bytes of any cells: one cell is its own key, several are copied side by side.
class TByteKeys {
 public:
  class TReader {
   public:
    explicit TReader(const std::vector<TColumn*>& columns) {
      for (const TColumn* column : columns) {
        Cells.push_back(column->Data());
        Sizes.push_back(static_cast<size_t>(column->GetElementSize()));
      }
      size_t length = 0;
      for (size_t size : Sizes) length += size;
      Key.resize(length);
    }
    const uint8_t* operator()(int32_t row) {
      const auto at = static_cast<size_t>(row);
      if (Cells.size() == 1) return Cells.front() + at * Sizes.front();
      size_t offset = 0;
      for (size_t i = 0; i < Cells.size(); ++i) {
        std::memcpy(Key.data() + offset, Cells[i] + at * Sizes[i], Sizes[i]);
        offset += Sizes[i];
      }
      return Key.data();
    }

   private:
    std::vector<const uint8_t*> Cells;
    std::vector<size_t> Sizes;
    std::vector<uint8_t> Key;  // several cells' bytes, in group order
  };

  explicit TByteKeys(const std::vector<TColumn*>& columns) : Table(KeyLength(columns)) {}
  int32_t Find(const uint8_t* key) const { return Table.Find(key); }
  int32_t FindOrAdd(const uint8_t* key, bool& added) { return Table.FindOrAdd(key, added); }

 private:
  static int32_t KeyLength(const std::vector<TColumn*>& columns) {
    int32_t length = 0;
    for (const TColumn* column : columns) length += column->GetElementSize();
    return length;
  }

  TFixedKeyTable Table;
};

// One read of a storage row from a list of lines' rows.
int32_t RowAt(const uint8_t* rows, int32_t line) {
  int32_t row;
  std::memcpy(&row, rows + static_cast<size_t>(line) * sizeof row, sizeof row);
  return row;
}

template <class TKeys>
void GroupWith(TKeys& keys, const TValueTable& source, const std::vector<TColumn*>& groupColumns,
               const TValueTable* fixed, const std::vector<TColumn*>& fixedColumns,
               TLineGroups& groups) {
  bool added = false;
  auto newGroup = [&](int32_t cellRow) {
    groups.CellRow.push_back(cellRow);
    groups.LinesInGroup.push_back(0);
    ++groups.Count;
  };
  if (fixed != nullptr) {
    typename TKeys::TReader keyOf(fixedColumns);
    const uint32_t fixedRows = RowsOf(fixedColumns);
    for (int32_t line = 0; line < fixed->LineCount(); ++line) {
      const int32_t row = fixed->RowOf(line);
      if (static_cast<uint32_t>(row) >= fixedRows) RaiseBadRow();
      keys.FindOrAdd(keyOf(row), added);
      if (!added) throw EError("Дублирование группы для обязательных итогов"_1251);
      newGroup(row);
    }
  }

  typename TKeys::TReader keyOf(groupColumns);
  const uint32_t storageRows = RowsOf(groupColumns);
  const int32_t lines = source.LineCount();
  const uint8_t* rows = source.Lines().Data();
  groups.GroupOfLine.SetCount(lines);
  auto* groupOfLine = reinterpret_cast<int32_t*>(groups.GroupOfLine.Data());
  // One loop for each case. With a fixed set the groups are all there: their counts stay put.
  if (fixed != nullptr) {
    uint32_t* linesInGroup = groups.LinesInGroup.data();
    for (int32_t line = 0; line < lines; ++line) {
      const int32_t row = RowAt(rows, line);
      if (static_cast<uint32_t>(row) >= storageRows) RaiseBadRow();
      const int32_t group = keys.Find(keyOf(row));
      if (group < 0) throw EError("Неверные группы итогов"_1251);
      groupOfLine[line] = group;
      ++linesInGroup[group];
    }
    return;
  }
  for (int32_t line = 0; line < lines; ++line) {
    const int32_t row = RowAt(rows, line);
    if (static_cast<uint32_t>(row) >= storageRows) RaiseBadRow();
    const int32_t group = keys.FindOrAdd(keyOf(row), added);
    if (added) [[unlikely]] newGroup(row);
    groupOfLine[line] = group;
    ++groups.LinesInGroup[static_cast<size_t>(group)];
  }
}

}  // namespace

void GroupLines(const TValueTable& source, const std::vector<TColumn*>& groupColumns,
                const TValueTable* fixed, const std::vector<TColumn*>& fixedColumns,
                TLineGroups& groups) {
  if (groupColumns.size() == 1 && groupColumns.front()->GetElementSize() == 4) {
    TDenseKeys dense(*groupColumns.front(), fixed != nullptr ? fixedColumns.front() : nullptr);
    if (dense.Usable()) {
      GroupWith(dense, source, groupColumns, fixed, fixedColumns, groups);
      return;
    }
    TWordKeys keys;
    GroupWith(keys, source, groupColumns, fixed, fixedColumns, groups);
  } else {
    TByteKeys keys(groupColumns);
    GroupWith(keys, source, groupColumns, fixed, fixedColumns, groups);
  }
}

}  // namespace morvanix
