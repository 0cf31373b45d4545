#include "table/table_registry.h"

#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

class TableRegistryTest : public TTableTest {};

TEST_F(TableRegistryTest, IdentitiesFindLiveTablesOnlyInCreationOrder) {
  TValueTable* first = TValueTable::Create();
  TValueTable* second = TValueTable::CreateSubset(first, true, nullptr);
  TValueTable* third = TValueTable::CreateTotalsTable(first);
  EXPECT_LT(first->Id(), second->Id());
  EXPECT_LT(second->Id(), third->Id());
  EXPECT_EQ(TableById(second->Id()), second);
  EXPECT_EQ(TableById(0), nullptr);
  EXPECT_EQ(TableRegistry().All(), (std::vector<TValueTable*>{first, second, third}));

  // The identity is taken while the table is alive, so the lookup after Destroy needs no access to
  // the table itself.
  const uint32_t gone = second->Id();
  second->Destroy();
  EXPECT_EQ(TableById(gone), nullptr);
  EXPECT_EQ(TableRegistry().All(), (std::vector<TValueTable*>{first, third}));
  // A new table never takes the identity of one that went.
  TValueTable* fourth = TValueTable::Create();
  EXPECT_GT(fourth->Id(), third->Id());
}

// Finding a table's children looks at those children alone, however many other tables live: among
// 10 000 main tables and 10 000 subsets of one of them, freeing a table looks at no other table
// (each Destroy is bounded by one table looked at; a scan of the registry looks at all 20 000), and
// listing the children of a table that has three looks at three.
TEST_F(TableRegistryTest, FreeingATableLooksAtNoOtherTable) {
  constexpr int32_t kTables = 10000;
  constexpr uint64_t kVisitsPerDestroy = 1;
  std::vector<TValueTable*> mains;
  for (int32_t i = 0; i < kTables; ++i) mains.push_back(TValueTable::Create());
  TValueTable* owner = mains[kTables / 2];
  std::vector<TValueTable*> subsets;
  for (int32_t i = 0; i < kTables; ++i)
    subsets.push_back(TValueTable::CreateSubset(owner, true, nullptr));

  TValueTable* few = mains[1];
  TValueTable* subset = TValueTable::CreateSubset(few, true, nullptr);
  TValueTable* totals = TValueTable::CreateTotalsTable(few);
  TValueTable* subsetOfTotals = TValueTable::CreateSubset(totals, true, nullptr);
  TBaseList children(4);
  uint64_t before = TableVisits();
  few->ChildTables(children);
  EXPECT_EQ(TableVisits() - before, 3u);
  EXPECT_EQ(Ints(children), (std::vector<int32_t>{static_cast<int32_t>(subset->Id()),
                                                  static_cast<int32_t>(totals->Id()),
                                                  static_cast<int32_t>(subsetOfTotals->Id())}));
  for (TValueTable* table : {subsetOfTotals, totals, subset}) table->Destroy();

  // Subsets from the middle outwards, so that both ends of the owner's list of children move.
  auto destroy = [](TValueTable* table) {
    const uint64_t visits = TableVisits();
    table->Destroy();
    return TableVisits() - visits;
  };
  for (int32_t i = 0; i < kTables / 2; ++i) {
    ASSERT_LE(destroy(subsets[kTables / 2 - 1 - i]), kVisitsPerDestroy) << i;
    ASSERT_LE(destroy(subsets[kTables / 2 + i]), kVisitsPerDestroy) << i;
  }
  EXPECT_FALSE(owner->HasChildTables());
  for (TValueTable* table : mains) ASSERT_LE(destroy(table), kVisitsPerDestroy);
  EXPECT_EQ(TableRegistry().Count(), 0);
}

TEST_F(TableRegistryTest, PoolKeepsTheFirstSpellingUntilTheLastTableGoes) {
  TValueTable* table = MakeTable({{"S", COLUMN_STRING}}, 2);
  Put(*table, 0, 0, "Abc");
  Put(*table, 1, 0, "ABC");
  EXPECT_EQ(ReadText(*table, 1, 0), "Abc");
  EXPECT_EQ(table->ColumnAt(0).GetInt(0), table->ColumnAt(0).GetInt(1));

  // Another table keeps the pool alive; the last one empties it.
  TValueTable* other = TValueTable::Create();
  table->Destroy();
  uint32_t id;
  EXPECT_TRUE(StringPool().Find("abc", id));
  other->Destroy();
  EXPECT_FALSE(StringPool().Find("abc", id));
  EXPECT_EQ(StringPool().Count(), 1);
  EXPECT_EQ(StringPool().Text(EmptyString()), "");

  // With the pool emptied, ABC is now the first spelling and reads back unchanged; before, the
  // same text read back as Abc.
  table = MakeTable({{"S", COLUMN_STRING}}, 1);
  Put(*table, 0, 0, "ABC");
  EXPECT_EQ(ReadText(*table, 0, 0), "ABC");
}

TEST_F(TableRegistryTest, PoolFindAddsNothingAndUnknownIdentitiesAreRefused) {
  const int32_t before = StringPool().Count();
  uint32_t id = 12345;
  EXPECT_FALSE(StringPool().Find("никогда"_1251, id));
  // A failed Find must not write to id, which is why it starts from a value that can be
  // recognised.
  EXPECT_EQ(id, 12345u);
  EXPECT_EQ(StringPool().Count(), before);

  const uint32_t made = StringPool().Intern("Привет"_1251);
  EXPECT_TRUE(StringPool().Find("ПРИВЕТ"_1251, id));
  EXPECT_EQ(id, made);
  EXPECT_EQ(StringPool().Text(made), T("Привет"_1251));
  EXPECT_EQ(MessageOf([] { StringPool().Text(1000000); }), T("Неправильный индекс списка"_1251));
  StringPool().Clear();  // no table refers to the pool here
}

}  // namespace
}  // namespace morvanix
