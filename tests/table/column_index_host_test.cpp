// Indexes over object columns holding the host's documents, catalog items and contexts.

#include "platform/variant_value.h"
#include "table/column_index.h"

#include "host_test_support.h"

namespace morvanix::table_testing {
namespace {

using ColumnIndexHost = TTableHostTest;

TEST_F(ColumnIndexHost, AnIndexOverAnObjectColumnHoldsDocumentsCatalogItemsAndContexts) {
  THeldObject invoice(testhost::MakeDocument("Счет"_1251, "20240101"));
  THeldObject act(testhost::MakeDocument("Акт"_1251, "20240102"));
  THeldObject twin(testhost::MakeDocument("Счет"_1251, "20240101"));  // another document
  THeldObject nails(testhost::MakeCatalogItem("Товары"_1251, "Гвозди"_1251));
  THeldObject list(testhost::MakeValueList());
  TValueTable* table = MakeTable({{"Obj", COLUMN_OBJECT}}, 6);
  TColumn& column = table->ColumnAt(0);
  const THeldObject* filled[] = {&invoice, &nails, &act, &invoice, &nails, &list};
  for (int32_t line = 0; line < 6; ++line)
    SetVariant(*table, line, column, filled[line]->Variant().Get());
  BuildIndex(*table, column);

  using Lines = std::vector<int32_t>;
  auto byHost = [&](const THeldObject& object) {
    THostValue value = HostValueCreate();
    HostValueSetObject(value.Get(), object.HostContext());
    return FindAll(*table, column, value.Get());
  };
  EXPECT_EQ(FindAll(*table, column, invoice.Variant().Get()), (Lines{3, 0}));
  EXPECT_EQ(byHost(invoice), (Lines{3, 0}));
  EXPECT_EQ(byHost(nails), (Lines{4, 1}));
  EXPECT_EQ(byHost(act), (Lines{2}));
  EXPECT_EQ(byHost(list), (Lines{5}));
  EXPECT_EQ(byHost(twin), Lines{});
  // A new automation object of the same document is the same value.
  {
    TVariant again;
    GetVariant(*table, 0, column, again.Out());
    ASSERT_EQ(again.Type(), VT_DISPATCH);
    EXPECT_NE(again.Get().pdispVal, invoice.get());
    EXPECT_EQ(FindAll(*table, column, again.Get()), (Lines{3, 0}));
  }

  THostValue value = HostValueCreate();
  HostValueSetObject(value.Get(), nails.HostContext());
  SetHostValue(*table, 3, column, value.Get());
  EXPECT_EQ(byHost(invoice), (Lines{0}));
  EXPECT_EQ(byHost(nails), (Lines{3, 4, 1}));

  table->DeleteLine(0);
  EXPECT_EQ(byHost(invoice), Lines{});
  EXPECT_EQ(byHost(nails), (Lines{2, 3, 0}));
  EXPECT_EQ(byHost(list), (Lines{4}));
  // The index agrees with a scan of every line.
  TBaseList all(4);
  for (int32_t line = 0; line < table->LineCount(); ++line) all.Add(&line);
  TBaseList scanned(4);
  FindByHostValue(*table, column, value.Get(), &scanned, &all);
  EXPECT_EQ(Ints(scanned), (Lines{0, 2, 3}));
  HostValueReset(value.Get());

  // Saved texts hold no object; only the context's cell does.
  for (const THeldObject* object : {&invoice, &act, &twin, &nails})
    EXPECT_EQ(object->References(), 1);
  EXPECT_EQ(list.References(), 2);
}

}  // namespace
}  // namespace morvanix::table_testing
