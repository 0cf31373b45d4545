// Fuzzes sort orders: the whole input is an order text applied to one fixed table whose columns
// hold every kind of cell (equal, case-different and NaN cells included). Every error must be the
// plain error and leave the lines as they were; a sort must leave a permutation of the rows, every
// line mapped to its row, and each line ordered before the next by the same keys.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/table_sort.h"
#include "table/value_search.h"
#include "table/value_table.h"

namespace {

using namespace morvanix;
using namespace morvanix::literals;

constexpr size_t kMaxText = 4096;
constexpr int32_t kLines = 24;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Made once and kept for the whole run; each input sorts it from the order the last one left.
TValueTable& FuzzTable() {
  static TValueTable* table = [] {
    TValueTable* t = TValueTable::Create();
    t->AddColumn("I", COLUMN_INT);
    t->AddColumn("N", COLUMN_NUMBER);
    t->AddColumn(std::string("Строка"_1251), COLUMN_STRING);
    t->AddColumn("O", COLUMN_OBJECT);
    t->AddColumn("D", COLUMN_DATE);
    const char* texts[] = {"b", "B", "a", "", "10", "9", "\xE5", "\xB8", "Z"};
    for (int32_t line = 0; line < kLines; ++line) {
      t->AddLine();
      SetVariant(*t, line, t->ColumnAt(0), platform::TVariant(line % 5 - 2).Get());
      const double number =
          line % 7 == 0 ? std::numeric_limits<double>::quiet_NaN() : line % 4 * 0.5;
      t->ColumnAt(1).SetDouble(static_cast<uint32_t>(t->RowOf(line)), number);
      SetVariant(*t, line, t->ColumnAt(2), platform::TVariant(texts[line % 9]).Get());
      const platform::TVariant object = line % 3 == 0   ? platform::TVariant()
                                        : line % 3 == 1 ? platform::TVariant(line * 1.5)
                                                        : platform::TVariant(texts[line % 9]);
      SetVariant(*t, line, t->ColumnAt(3), object.Get());
      t->ColumnAt(4).SetInt(static_cast<uint32_t>(t->RowOf(line)), line % 6 * 1000);
    }
    return t;
  }();
  return *table;
}

std::vector<int32_t> RowsOf(const TValueTable& table) {
  std::vector<int32_t> rows;
  for (int32_t line = 0; line < table.LineCount(); ++line) rows.push_back(table.RowOf(line));
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxText) size = kMaxText;
  const std::string order(reinterpret_cast<const char*>(data), size);
  TValueTable& table = FuzzTable();
  const std::vector<int32_t> before = RowsOf(table);
  try {
    Sort(table, order);
  } catch (const EError&) {
    Require(RowsOf(table) == before);
    return 0;
  }
  const std::vector<int32_t> after = RowsOf(table);
  std::vector<bool> seen(kLines);
  for (int32_t row : after) {
    Require(row >= 0 && row < kLines && !seen[static_cast<size_t>(row)]);
    seen[static_cast<size_t>(row)] = true;
  }
  for (int32_t line = 0; line < kLines; ++line)
    Require(LineOfRow(table, after[static_cast<size_t>(line)]) == line);
  const TSortKeys keys(table, order);
  for (size_t line = 1; line < after.size(); ++line)
    Require(keys.CompareRows(after[line - 1], after[line]) <= 0);
  return 0;
}
