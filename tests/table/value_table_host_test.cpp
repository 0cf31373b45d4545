// Object cells holding the host's contexts: every reference a cell takes is given back when the
// cell, its line, its column or its table goes, down to the substitute contexts' own counts.

#include "platform/variant_value.h"
#include "table/value_table.h"

#include "host_test_support.h"

namespace morvanix::table_testing {
namespace {

using ValueTableHost = TTableHostTest;

TEST_F(ValueTableHost, DestroyingATableGivesBackEveryContextReference) {
  THeldObject list(testhost::MakeValueList());
  THeldObject valueTable(testhost::MakeValueTable());
  TValueTable* table = MakeTable({{"First", COLUMN_OBJECT}, {"Second", COLUMN_OBJECT}}, 4);
  TColumn& first = table->ColumnAt(0);
  TColumn& second = table->ColumnAt(1);
  SetVariant(*table, 0, first, list.Variant().Get());
  SetVariant(*table, 1, first, list.Variant().Get());
  SetVariant(*table, 2, second, list.Variant().Get());
  SetVariant(*table, 3, first, valueTable.Variant().Get());
  EXPECT_EQ(list.References(), 2);  // the variable and the one value of three cells
  EXPECT_EQ(CellValue(*table, 0, first)->RefCount, 3);
  EXPECT_EQ(valueTable.References(), 2);

  TBaseList lines(4);
  for (int32_t line : {3, 0}) lines.Add(&line);
  TValueTable* subset = TValueTable::CreateSubset(table, false, &lines);
  EXPECT_EQ(list.References(), 2);  // a subset shows the owner's cells, holding nothing
  subset->Destroy();
  table->Destroy();
  EXPECT_EQ(list.References(), 1);
  EXPECT_EQ(valueTable.References(), 1);
}

TEST_F(ValueTableHost, ACellKeepsItsContextAliveUntilTheTableGoes) {
  THostValue value = HostValueCreate();
  std::string form;
  TValueTable* table = MakeTable({{"Obj", COLUMN_OBJECT}}, 1);
  {
    THeldObject query(testhost::MakeQueryResult());
    SetVariant(*table, 0, table->ColumnAt(0), query.Variant().Get());
    HostValueSetObject(value.Get(), query.HostContext());
    form = HostValueSave(value.Get());
    HostValueReset(value.Get());
  }  // the script's variable is gone; the cell is the context's only holder

  HostValueLoad(value.Get(), form.c_str());
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeObject);
  HostValueReset(value.Get());
  TVariant object;
  GetVariant(*table, 0, table->ColumnAt(0), object.Out());
  ASSERT_EQ(object.Type(), VT_DISPATCH);
  EXPECT_EQ(testhost::THostExportObject::ContextOf(object.Get().pdispVal)->References(), 2);
  object = TVariant();

  table->Destroy();
  // The library no longer knows the object: its text form now loads as nothing.
  HostValueLoad(value.Get(), form.c_str());
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeEmpty);
}

TEST_F(ValueTableHost, LinesColumnsAndOverwritesGiveBackTheirCellsReferences) {
  THeldObject list(testhost::MakeValueList());
  const TVariant context = list.Variant();
  TValueTable* table = MakeTable({{"N", COLUMN_INT}, {"Obj", COLUMN_OBJECT}}, 2);
  auto put = [&](int32_t line, const TVariant& value) {
    SetVariant(*table, line, table->ColumnByRef("Obj"), value.Get());
  };

  put(1, context);
  EXPECT_EQ(list.References(), 2);
  put(1, TVariant(5));  // overwritten
  EXPECT_EQ(list.References(), 1);

  put(1, context);
  table->DeleteLine(1);  // the row waits for reuse with its cells as they were
  EXPECT_EQ(list.References(), 2);
  table->AddLine();  // reused: its cells start again
  EXPECT_EQ(list.References(), 1);
  EXPECT_EQ(CellValue(*table, 1, table->ColumnByRef("Obj")), Manager().EmptyValue());

  put(0, context);
  table->DeleteLine(0);
  table->ClearLines();  // free rows included
  EXPECT_EQ(list.References(), 1);

  table->AddLine();
  put(0, context);
  table->DeleteColumn(table->ColumnByRef("Obj"));
  EXPECT_EQ(list.References(), 1);
}

}  // namespace
}  // namespace morvanix::table_testing
