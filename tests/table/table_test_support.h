#pragma once

// Shared pieces of the table engine's tests: a fixture that fails the test when the value manager
// finds references left behind (its message box) and destroys every table at the end, and small
// builders of variants and tables.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_type.h"
#include "platform/com.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/base_list.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix::table_testing {

using namespace morvanix::literals;

inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EError& e) {
    return e.Message();
  }
  return "(nothing)";
}

inline std::string T(std::string_view text1251) { return std::string(text1251); }

inline platform::TVariant DateVariant(double dateTime) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DATE;
  v.date = dateTime;
  return platform::TVariant::Adopt(v);
}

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

inline std::vector<int32_t> Ints(const TBaseList& list) {
  std::vector<int32_t> values;
  for (uint32_t i = 0; i < list.GetCount(); ++i) values.push_back(list.GetInt(i));
  return values;
}

// Puts the value of a variant into an object cell, giving back the old one (as a cell write would,
// but without the conversions of the cell layer).
inline void PutObject(TColumn& column, int32_t row, const platform::TVariant& variant) {
  TSearchObject* value = ValueManager().FromVariant(variant.Get());
  TSearchObject* old = ObjectCellValue(static_cast<uint32_t>(column.GetInt(row)));
  column.SetInt(static_cast<uint32_t>(row), static_cast<int32_t>(ObjectCellOf(value)));
  ValueManager().Release(old);
}

class TTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxObserver(
        [](std::string_view text, std::string_view) { ADD_FAILURE() << "message box: " << text; });
  }

  // Destroys every live table, children before the tables they hang on (reverse creation
  // order), so that the value manager's reset checks the references.
  void TearDown() override {
    std::vector<TValueTable*> tables = TableRegistry().AllTables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) (*it)->Destroy();
    EXPECT_EQ(TableRegistry().Count(), 0);
    platform::SetMessageBoxObserver(nullptr);
  }

  // A main table with the given columns and lines of integer cells (columns of other types keep
  // their initial values).
  static TValueTable* MakeTable(const std::vector<std::pair<std::string, uint8_t>>& columns,
                                int32_t lines = 0) {
    TValueTable* table = TValueTable::Create();
    for (const auto& [name, type] : columns) table->AddColumn(name, type);
    for (int32_t i = 0; i < lines; ++i) table->AddLine();
    return table;
  }
};

}  // namespace morvanix::table_testing
