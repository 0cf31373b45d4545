#include "table/value_search.h"

#include "platform/variant_value.h"
#include "table/column_index.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

using ValueSearchTest = TSearchTest;

TEST_F(ValueSearchTest, CandidatesAreTriedInTheirOrder) {
  TValueTable* table = SixLines();
  BuildIndex(*table, table->ColumnAt(0));
  TBaseList candidates(4);
  FillInts(candidates, {5, 4, 3, 2, 1});
  EXPECT_EQ(FindAll(*table, 7, &candidates), (std::vector<int32_t>{4, 1}));
  FillInts(candidates, {0, 9});
  EXPECT_EQ(MessageOf([&] { FindAll(*table, 7, &candidates); }),
            T("Неправильный индекс списка"_1251));
}

TEST_F(ValueSearchTest, StringsMatchWithoutCaseObjectsWithCase) {
  for (bool indexed : {false, true}) {
    TValueTable* table = MakeTable({{"S", COLUMN_STRING}, {"O", COLUMN_OBJECT}}, 2);
    if (indexed) BuildIndex(*table, table->ColumnAt(0));
    if (indexed) BuildIndex(*table, table->ColumnAt(1));
    Put(*table, 1, 0, "ABC");
    Put(*table, 1, 1, "ABC");
    EXPECT_EQ(FindByVariant(*table, table->ColumnAt(0), platform::TVariant("abc").Get(), nullptr,
                            nullptr),
              1);
    EXPECT_EQ(FindByVariant(*table, table->ColumnAt(1), platform::TVariant("abc").Get(), nullptr,
                            nullptr),
              -1);
    EXPECT_EQ(FindByVariant(*table, table->ColumnAt(1), platform::TVariant("ABC").Get(), nullptr,
                            nullptr),
              1);
    table->Destroy();
  }
}

TEST_F(ValueSearchTest, SearchingStoresNoString) {
  TValueTable* table = MakeTable({{"S", COLUMN_STRING}}, 1);
  BuildIndex(*table, table->ColumnAt(0));
  const int32_t before = StringPool().Count();
  TBaseList results(4);
  FillInts(results, {42});
  EXPECT_EQ(
      FindByVariant(*table, table->ColumnAt(0), platform::TVariant("ABC").Get(), &results, nullptr),
      -1);
  EXPECT_EQ(Ints(results), (std::vector<int32_t>{42}));
  EXPECT_EQ(StringPool().Count(), before);
  Put(*table, 0, 0, "abc");
  EXPECT_EQ(ReadText(*table, 0, 0), "abc");
}

TEST_F(ValueSearchTest, NumberSearchRoundsLikeWrites) {
  for (bool indexed : {false, true}) {
    TValueTable* table = MakeTable({{"N", COLUMN_NUMBER}}, 2);
    if (indexed) BuildIndex(*table, table->ColumnAt(0));
    Put(*table, 1, 0, 0.3);
    const double sum = 0.1 + 0.2;
    EXPECT_EQ(
        FindByVariant(*table, table->ColumnAt(0), platform::TVariant(sum).Get(), nullptr, nullptr),
        1)
        << indexed;
    // Zero written as -0.0 is found by 0.0, through the index too.
    Put(*table, 0, 0, 5.0);
    Put(*table, 0, 0, -0.0);
    EXPECT_EQ(FindAll(*table, 0.0), (std::vector<int32_t>{0}));
    table->Destroy();
  }
}

TEST_F(ValueSearchTest, ObjectProbesOfUnsupportedTypesRaise) {
  TValueTable* table = MakeTable({{"O", COLUMN_OBJECT}}, 1);
  EXPECT_EQ(MessageOf([&] { FindAll(*table, BoolVariant(true)); }), T("Неверный тип Variant"_1251));
}

}  // namespace
}  // namespace morvanix
