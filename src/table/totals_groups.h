#pragma once

// The grouping step of Totals: one pass over the raw group cells of a table's lines that gives
// every line the ordinal of its group, without an allocation per line.

#include <cstdint>
#include <vector>

#include "storage/base_list.h"

namespace morvanix {

class TColumn;
class TValueTable;

// The groups of source's lines by the bytes of their group cells. Ordinals number the groups in
// order of first occurrence: a fixed set's lines first, in its line order, then source's lines in
// theirs; so ordinal order is the order of the totals' lines.
struct TLineGroups {
  // Source line -> its group's ordinal, as int32. A list, not a vector: its block, megabytes for a
  // long table, lives in reserved address space whose pages the next call takes over, already
  // there, and nothing fills it before the grouping writes it.
  const int32_t* Ordinals() const { return reinterpret_cast<const int32_t*>(GroupOfLine.Data()); }

  int32_t Count = 0;                   // groups
  TBaseList GroupOfLine{4};            // see Ordinals
  std::vector<uint32_t> LinesInGroup;  // ordinal -> how many source lines fall into it
  // ordinal -> the storage row whose group cells the group shows: a fixed set's row when the
  // group comes from it, else the row of the group's first line in source.
  std::vector<int32_t> CellRow;
};

// Groups source's lines by groupColumns (source's columns, not empty). With fixed, its lines come
// first through fixedColumns (fixed's columns of the same names and types, in the same order) and
// every line of source must fall into one of their groups. Raises, in line order:
//   "Неправильный индекс списка"  a line showing a storage row the columns do not have
//   "Дублирование группы для обязательных итогов"  two lines of fixed with one group
//   "Неверные группы итогов"  a line of source whose group fixed does not list
// groups is empty (as made) and gets the groups; "Недостаточно памяти для списка" when its lists
// cannot grow.
void GroupLines(const TValueTable& source, const std::vector<TColumn*>& groupColumns,
                const TValueTable* fixed, const std::vector<TColumn*>& fixedColumns,
                TLineGroups& groups);

}  // namespace morvanix
