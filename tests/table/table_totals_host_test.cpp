// Totals over object cells that hold the host's contexts: group cells take references of their
// own, and every way out gives them back.

#include "host_test_support.h"
#include "table/table_totals.h"

namespace morvanix::table_testing {
namespace {

using TableTotalsHost = TTableHostTest;

TEST_F(TableTotalsHost, ObjectGroupCellsHoldReferencesUntilTheirTableGoes) {
  THeldObject list(testhost::MakeValueList());
  TValueTable* source = MakeTable({{"Obj", COLUMN_OBJECT}, {"Qty", COLUMN_INT}}, 3);
  for (int32_t line = 0; line < 3; ++line)
    SetVariant(*source, line, source->ColumnAt(0), list.Variant().Get());
  const int32_t held = list.References();
  TBaseList groups(4);
  TBaseList totals(4);
  const int32_t obj = 0;
  const int32_t qty = 1;
  groups.Add(&obj);
  totals.Add(&qty);
  TValueTable* result = Totals(*source, groups, totals, nullptr);
  EXPECT_EQ(result->LineCount(), 1);
  EXPECT_EQ(CellValue(*result, 0, result->ColumnAt(0))->RefCount, 4);  // three cells and the group
  EXPECT_EQ(list.References(), held);  // the value itself holds the context once

  // A fixed set that lacks the source's group fails after its own group line was made.
  THeldObject other(testhost::MakeValueTable());
  TValueTable* fixed = MakeTable({{"Obj", COLUMN_OBJECT}}, 1);
  SetVariant(*fixed, 0, fixed->ColumnAt(0), other.Variant().Get());
  EXPECT_EQ(MessageOf([&] { Totals(*source, groups, totals, fixed); }),
            T("Неверные группы итогов"_1251));
  EXPECT_EQ(CellValue(*fixed, 0, fixed->ColumnAt(0))->RefCount, 1);
  fixed->Destroy();
  EXPECT_EQ(other.References(), 1);

  result->Destroy();
  EXPECT_EQ(CellValue(*source, 0, source->ColumnAt(0))->RefCount, 3);
  source->Destroy();
  EXPECT_EQ(list.References(), 1);
}

}  // namespace
}  // namespace morvanix::table_testing
