// Value search with the host's own values as probes.

#include "table/value_search.h"

#include <algorithm>
#include <functional>

#include "host_test_support.h"
#include "platform/variant_value.h"
#include "table/column_index.h"

namespace morvanix::table_testing {
namespace {

using ValueSearchHost = TTableHostTest;

// Column positions passed to ColumnAt for the tables of MakeAllTypesTable, so they must follow the
// order in which it lays out its columns.
constexpr int32_t kInt = 0, kNum = 1, kStr = 2, kObj = 3, kDate = 4;

// Runs the same probes twice, first by scanning and then through indexes, so both ways of
// searching must agree on which lines match and may differ only in their order.
TEST_F(ValueSearchHost, HostValuesFindCellsOfEveryColumnTypeWithAndWithoutAnIndex) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "Гвозди"_1251));
  THeldObject list(testhost::MakeValueList());
  using Lines = std::vector<int32_t>;
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "scanned");
    TValueTable* table = MakeAllTypesTable(4);
    const struct {
      int32_t Line;
      int32_t Column;
      TVariant Value;
    } cells[] = {
        {0, kInt, TVariant(7)},    {0, kNum, TVariant(0.3)},      {0, kStr, TVariant("ёж"_1251)},
        {0, kObj, TVariant("ёж"_1251)},  {0, kDate, TVariant(2451545)},
        {1, kInt, TVariant(8)},    {1, kNum, TVariant(0.5)},      {1, kStr, TVariant("кот"_1251)},
        {1, kObj, catalog.Variant()},     {2, kInt, TVariant(7)},  {2, kNum, TVariant(0.3)},
        {2, kStr, TVariant("ЁЖ"_1251)},   {2, kObj, list.Variant()},  {2, kDate, TVariant(2451545)},
    };
    for (const auto& cell : cells)
      SetVariant(*table, cell.Line, table->ColumnAt(cell.Column), cell.Value.Get());
    if (indexed)
      for (int32_t column = 0; column < table->ColumnCount(); ++column)
        BuildIndex(*table, table->ColumnAt(column));
    // An index answers the newest-linked row first; rows were linked in line order.
    auto order = [&](Lines lines) {
      // Expected lists are written in line order, so {0, 2} becomes {2, 0} for an indexed table;
      // lists of one line or none stay as they are.
      if (indexed) std::reverse(lines.begin(), lines.end());
      return lines;
    };

    const struct {
      const char* Name;
      int32_t Column;
      std::function<void(CValue*)> Set;
      Lines Found;
    } probes[] = {
        {"number into integer", kInt, [](CValue* v) { HostValueSetNumber(v, 7.9); }, {0, 2}},
        {"rounded number", kNum, [](CValue* v) { HostValueSetNumber(v, 0.1 + 0.2); }, {0, 2}},
        {"text without case", kStr, [](CValue* v) { HostValueSetText(v, "ЁЖ"_1251.data()); },
         {0, 2}},
        {"date", kDate, [](CValue* v) { HostValueSetDate(v, 2451545); }, {0, 2}},
        {"empty date", kDate, [](CValue* v) { HostValueSetDate(v, 0); }, {1, 3}},
        {"object text with its case", kObj, [](CValue* v) { HostValueSetText(v, "ёж"_1251.data()); },
         {0}},
        {"object text in another case", kObj,
         [](CValue* v) { HostValueSetText(v, "ЁЖ"_1251.data()); }, {}},
        {"catalog item", kObj, [&](CValue* v) { HostValueSetObject(v, catalog.HostContext()); },
         {1}},
        {"context", kObj, [&](CValue* v) { HostValueSetObject(v, list.HostContext()); }, {2}},
        {"empty", kObj, [](CValue* v) { HostValueReset(v); }, {3}},
    };
    for (const auto& probe : probes) {
      SCOPED_TRACE(probe.Name);
      // A fresh host value for each probe keeps the type or object set by one from reaching the
      // next.
      THostValue value = HostValueCreate();
      probe.Set(value.Get());
      EXPECT_EQ(FindAll(*table, table->ColumnAt(probe.Column), value.Get()), order(probe.Found));
    }
    table->Destroy();
  }
}

TEST_F(ValueSearchHost, SearchingByHostValueAddsNothingToTheStringPool) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "Гвозди"_1251));
  TValueTable* table = MakeAllTypesTable(1);
  SetVariant(*table, 0, table->ColumnAt(kStr), TVariant("кот"_1251).Get());
  // Taken after the cell is written, so the baseline already includes the cell's own string.
  const int32_t strings = StringPool().Count();
  const std::function<void(CValue*)> absent[] = {
      [](CValue* v) { HostValueSetText(v, "собака"_1251.data()); },
      [](CValue* v) { HostValueSetNumber(v, 12.5); },
      [](CValue* v) { HostValueSetDate(v, 2451545); },
      [&](CValue* v) { HostValueSetObject(v, catalog.HostContext()); },
  };
  for (const auto& set : absent) {
    THostValue value = HostValueCreate();
    set(value.Get());
    for (int32_t column : {kStr, kObj})
      EXPECT_EQ(FindByHostValue(*table, table->ColumnAt(column), value.Get(), nullptr, nullptr), -1);
  }
  THostValue present = HostValueCreate();
  // Differs from the stored text only in case, so the search has to succeed without the upper-case
  // spelling entering the pool.
  HostValueSetText(present.Get(), "КОТ"_1251.data());
  EXPECT_EQ(FindByHostValue(*table, table->ColumnAt(kStr), present.Get(), nullptr, nullptr), 0);
  EXPECT_EQ(StringPool().Count(), strings);
}

TEST_F(ValueSearchHost, AContextProbeGivesItsReferenceBack) {
  THeldObject held(testhost::MakeValueList());
  THeldObject other(testhost::MakeValueList());
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "scanned");
    TValueTable* table = MakeTable({{"Obj", COLUMN_OBJECT}}, 2);
    TColumn& column = table->ColumnAt(0);
    SetVariant(*table, 1, column, held.Variant().Get());
    if (indexed) BuildIndex(*table, column);
    {
      THostValue probe = HostValueCreate();
      HostValueSetObject(probe.Get(), held.HostContext());
      EXPECT_EQ(FindByHostValue(*table, column, probe.Get(), nullptr, nullptr), 1);
      EXPECT_EQ(held.References(), 3);  // the variable, the cell, the probe's host value
      // Setting another object makes the probe let go of the first one, and the end of the block
      // frees the second. The later counts of 2 and 1 rely on both.
      HostValueSetObject(probe.Get(), other.HostContext());
      EXPECT_EQ(FindByHostValue(*table, column, probe.Get(), nullptr, nullptr), -1);
      EXPECT_EQ(other.References(), 2);  // the variable, the probe's host value
    }
    EXPECT_EQ(FindByVariant(*table, column, held.Variant().Get(), nullptr, nullptr), 1);
    EXPECT_EQ(FindByVariant(*table, column, other.Variant().Get(), nullptr, nullptr), -1);
    EXPECT_EQ(held.References(), 2);
    EXPECT_EQ(other.References(), 1);
    // This counts holders of the manager's node, apart from the host object's own references: the
    // cell is the only one left after the searches.
    EXPECT_EQ(CellValue(*table, 1, column)->RefCount, 1);
    table->Destroy();
    // Only the variable still holds the object, so the second pass starts from the same count as
    // the first.
    EXPECT_EQ(held.References(), 1);
  }
}

}  // namespace
}  // namespace morvanix::table_testing
