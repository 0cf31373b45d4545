#pragma once

// Shared pieces of the table engine's tests: the fixture (support/table_fixture.h) and small
// builders of variants and tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_type.h"
#include "platform/com.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "storage/base_list.h"
#include "support/base_list_ints.h"
#include "support/date_variant.h"
#include "support/error_message.h"
#include "support/table_fixture.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/value_manager.h"
#include "table/value_search.h"
#include "table/value_table.h"

namespace morvanix::table_testing {

using namespace morvanix::literals;

using testing::DateVariant;
using testing::Ints;
using testing::MessageOf;
using TTableTest = testing::TTableFixture;

inline std::string T(std::string_view text1251) { return std::string(text1251); }

inline platform::TVariant BoolVariant(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return platform::TVariant::Adopt(v);
}

// Writes / reads the cell of line in column position column through variants.
inline void Put(TValueTable& table, int32_t line, int32_t column, const platform::TVariant& value) {
  SetVariant(table, line, table.ColumnAt(column), value.Get());
}

inline platform::TVariant Read(const TValueTable& table, int32_t line, int32_t column) {
  platform::TVariant value;
  GetVariant(table, line, table.ColumnAt(column), value.Out());
  return value;
}

// The text of a string cell.
inline std::string ReadText(const TValueTable& table, int32_t line, int32_t column) {
  platform::TVariant value = Read(table, line, column);
  EXPECT_EQ(value.Type(), VT_BSTR);
  return value.Type() == VT_BSTR ? platform::BstrToText(value.Get().bstrVal) : std::string();
}

// A list of int32 elements.
inline void FillInts(TBaseList& list, const std::vector<int32_t>& values) {
  list.Clear();
  for (int32_t v : values) list.Add(&v);
}

// The fixture of the tests of indexes and value search.
class TSearchTest : public TTableTest {
 protected:
  // Lines found for value in column 0: every match, in the order reported.
  static std::vector<int32_t> FindAll(const TValueTable& table, const platform::TVariant& value,
                                      const TBaseList* candidates = nullptr) {
    TBaseList results(4);
    const int32_t first =
        FindByVariant(table, table.ColumnAt(0), value.Get(), &results, candidates);
    std::vector<int32_t> lines = Ints(results);
    EXPECT_EQ(first, lines.empty() ? -1 : lines.front());
    EXPECT_EQ(FindByVariant(table, table.ColumnAt(0), value.Get(), nullptr, candidates), first);
    return lines;
  }

  // Six lines of an integer column, 7 in lines 1 and 4, others distinct.
  static TValueTable* SixLines() {
    TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 6);
    const int32_t values[] = {1, 7, 2, 3, 7, 4};
    for (int32_t line = 0; line < 6; ++line) Put(*table, line, 0, values[line]);
    return table;
  }
};

// Puts the value of a variant into an object cell, giving back the old one (as a cell write would,
// but without the conversions of the cell layer).
inline void PutObject(TColumn& column, int32_t row, const platform::TVariant& variant) {
  TSearchObject* value = ValueManager().FromVariant(variant.Get());
  TSearchObject* old = ObjectCellValue(static_cast<uint32_t>(column.GetInt(row)));
  column.SetInt(static_cast<uint32_t>(row), static_cast<int32_t>(ObjectCellOf(value)));
  ValueManager().Release(old);
}

}  // namespace morvanix::table_testing
