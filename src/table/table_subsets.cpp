/*
 * Turns a choice of lines into a list of storage rows and hands that list to CreateSubset. Line
 * numbers go through RowOf first, so a table that is itself a subset can be narrowed again. Group
 * selection reuses the row list stored when the totals were made and hangs the result on the
 * totals table's Parent; range and filter build their own list and hang it on DataOwner. The
 * filter converts its value once, then compares raw cell bytes line by line.
 */
#include "table/table_subsets.h"

#include <cstring>
#include <string>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/variant_convert.h"
#include "storage/base_list.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/value_conversions.h"
#include "table/value_manager.h"
#include "table/value_search.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The parent rows behind line of a totals table or of a subset of one.
const TBaseList& GroupRowsOfLine(const TValueTable& table, int32_t line) {
  if (table.Parent() == nullptr) throw EError("Таблица не имеет подмножества"_1251);
  // Group lists are kept by storage row, not by line, so a filtered or reordered totals table
  // still reaches the right list.
  return table.GroupRowsOf(table.RowOf(line));
}

// The filter's probe cell of value for column, holding the value's reference for an object
// column until the filter ends. Found is false for a text the pool lacks.
class TFilterProbe {
 public:
  TFilterProbe(const TColumn& column, const VARIANT& value) {
    switch (column.ColumnType) {
      case COLUMN_INT:
        Store(platform::VariantToInt(value));
        break;
      case COLUMN_NUMBER:
        Store(platform::VariantToDouble(value));
        break;
      case COLUMN_STRING: {
        uint32_t id = 0;
        // After a miss the stored id means nothing, so Filter tests Found before it calls Matches.
        Found = StringPool().Find(StringCellText(value), id);
        Store(id);
        break;
      }
      case COLUMN_OBJECT:
        Object = ValueManager().FromVariant(value);
        Store(ObjectCellOf(Object));
        break;
      case COLUMN_DATE:
        Store(DateToDayNumber(platform::VariantToDateTime(value)));
        break;
      default:
        throw EError("Failed type of TValueTable");
    }
  }
  // A copy would release the same object reference a second time.
  TFilterProbe(const TFilterProbe&) = delete;
  TFilterProbe& operator=(const TFilterProbe&) = delete;
  ~TFilterProbe() { ValueManager().Release(Object); }

  // Compares only the first size bytes, so the type given to Store must be as wide as the column's
  // cell.
  bool Matches(const uint8_t* cell, int32_t size) const { return SameCell(cell, Bytes, size); }

  bool Found = true;

 private:
  template <typename T>
  void Store(T value) {
    static_assert(sizeof(T) <= sizeof(Bytes));
    std::memcpy(Bytes, &value, sizeof(T));
  }

  uint8_t Bytes[8] = {};
  TSearchObject* Object = nullptr;
};

}  // namespace

TValueTable* GroupSubset(TValueTable& table, int32_t line) {
  const TBaseList& rows = GroupRowsOfLine(table, line);
  return TValueTable::CreateSubset(table.Parent(), true, &rows);
}

int32_t GroupLineCount(const TValueTable& table, int32_t line) {
  return static_cast<int32_t>(GroupRowsOfLine(table, line).GetCount());
}

// In a table of 5 lines, 1 and 3 give three lines, while 3 and 2 pass both checks and give none.
// An empty table raises for any first.
TValueTable* LineRange(TValueTable& table, int32_t first, int32_t last) {
  if (first < 0 || first >= table.LineCount())
    throw EError(platform::FormatText("Неверно указан начальный номер строки: %d"_1251, first));
  if (last < 0 || last >= table.LineCount())
    throw EError(platform::FormatText("Неверно указан конечный номер строки: %d"_1251, last));
  TBaseList rows(4);
  for (int32_t line = first; line <= last; ++line) {
    const int32_t row = table.RowOf(line);
    rows.Add(&row);
  }
  return TValueTable::CreateSubset(table.DataOwner(), true, &rows);
}

TValueTable* Filter(TValueTable& table, const TColumn& column, const VARIANT& value, bool negate) {
  const TFilterProbe probe(column, value);
  TBaseList rows(4);
  const int32_t size = column.GetElementSize();
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    const int32_t row = table.RowOf(line);
    // A text no cell can hold matches nothing.
    const bool equal =
        probe.Found &&
        probe.Matches(static_cast<const uint8_t*>(column.ItemPtr(static_cast<uint32_t>(row))),
                      size);
    if (equal != negate) rows.Add(&row);
  }
  return TValueTable::CreateSubset(table.DataOwner(), true, &rows);
}

}  // namespace morvanix
