#pragma once

// Sorting a table's lines by one or more key columns. Only the table's list of storage rows is
// permuted: cells never move, so indexes stay valid and sorting a subset leaves its owner and the
// owner's other subsets alone.
//
// A sort order is a text of items separated by ","; each item names a column (by name, or by its
// number counted from 1) and is descending when it holds a "-" anywhere, else ascending (a "+"
// may mark that). Blanks around items and marks are ignored.

#include <cstdint>
#include <string_view>
#include <vector>

namespace morvanix {

class TColumn;
class TValueTable;

// The keys of one sort, resolved and ranked against the lines of one table before any line moves.
// String keys are ranked by the component's fixed collation without regard to case, each distinct
// pool text collated once; object keys by the value manager's order, each distinct value placed
// once; integers, dates and numbers compare as they are (a NaN equals itself and is above every
// number).
class TSortKeys {
 public:
  // Raises "Задано пустое поле сортировки" for an empty order or an empty item, the "Неверное имя
  // колонки: " error for an unknown column, "Неверный тип колонки" for a corrupt column type, and
  // "Неправильный индекс списка" when a line of table shows a storage row its owner does not have.
  TSortKeys(const TValueTable& table, std::string_view order);
  TSortKeys(const TSortKeys&) = delete;
  TSortKeys& operator=(const TSortKeys&) = delete;
  ~TSortKeys();

  // Negative, 0 or positive as storage row a sorts before, with or after row b: the first key
  // whose cells differ decides, a descending key negated. Only for rows the table's lines show.
  int CompareRows(int32_t rowA, int32_t rowB) const;

  // Sorts the count int32 storage rows at rows (rows the table's lines show) into exactly the order
  // that the typed array's sort gives them with CompareRows, equal rows included, through flat
  // records that hold each row's keys packed into unsigned words, compared word by word. False,
  // the rows untouched, when the keys take more than kMaxRecordKeyBits (a number key takes 64, any
  // other 32). Raises nothing but the failure to allocate, before any row moves.
  static constexpr int32_t kMaxRecordKeyBits = 224;
  bool SortRows(uint8_t* rows, uint32_t count) const;
  // Whether the keys fit SortRows's records.
  bool FitsRecords() const;

  int32_t KeyCount() const;

 private:
  struct TKey;
  std::vector<TKey> Keys;
};

// Sorts table's lines by order with the typed array's quicksort (not stable: lines whose keys are
// all equal may change places), through TSortKeys::SortRows where the keys fit its records;
// every line stays paired with its row. A table of fewer than 2 lines
// is left alone without looking at order. Raises as TSortKeys, before any line moves.
void Sort(TValueTable& table, std::string_view order);

}  // namespace morvanix
